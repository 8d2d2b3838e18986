/*
 * Caches whether the clipboard has text: the change signal empties the cache, and the next Held()
 * fills it again.
 */
#include "util/ui/ClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

TClipboardText::TClipboardText(QObject* parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { FHeld.reset(); });
}

bool TClipboardText::Held()
{
    if (!FHeld) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A null mimeData() counts as no text.
        FHeld = data && data->hasText();
    }
    return *FHeld;
}
