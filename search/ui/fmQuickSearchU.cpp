#include "search/ui/fmQuickSearchU.h"

#include "util/ui/Application.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

TfmQuickSearch::TfmQuickSearch(QWidget* parent)
    // A popup that stays on top, with a thin border and no title bar, so the user can
    // neither move nor size it.
    : QFrame(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("fmQuickSearch"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    setFont(DialogFont());
    resize(DesignClientWidth + 2 * frameWidth(), DesignClientHeight + 2 * frameWidth());
    setMinimumWidth(MinWidth);

    edSearchStr = new QLineEdit(this);
    edSearchStr->setObjectName(QStringLiteral("edSearchStr"));
    edSearchStr->setAccessibleName(QStringLiteral("Quick search"));
    edSearchStr->installEventFilter(this);
    SetSearchStrBounds(QRect(3, 2, 342, 21));
    setFocusProxy(edSearchStr);
}

int TfmQuickSearch::ClientWidth() const { return contentsRect().width(); }
int TfmQuickSearch::ClientHeight() const { return contentsRect().height(); }

void TfmQuickSearch::SetClientHeight(int height) { resize(width(), height + 2 * frameWidth()); }

QRect TfmQuickSearch::SearchStrBounds() const
{
    return edSearchStr->geometry().translated(-contentsRect().topLeft());
}

void TfmQuickSearch::SetSearchStrBounds(const QRect& bounds)
{
    edSearchStr->setGeometry(bounds.translated(contentsRect().topLeft()));
    FAnchorLeft = bounds.left();
    FAnchorRight = ClientWidth() - (bounds.left() + bounds.width());
    FAnchorBottom = ClientHeight() - (bounds.top() + bounds.height());
}

void TfmQuickSearch::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    if (!edSearchStr) return;
    // Left, right and bottom keep their distances; the height stays.
    const int height = edSearchStr->height();
    const QRect bounds(FAnchorLeft, ClientHeight() - FAnchorBottom - height,
                       ClientWidth() - FAnchorLeft - FAnchorRight, height);
    edSearchStr->setGeometry(bounds.translated(contentsRect().topLeft()));
}

void TfmQuickSearch::showEvent(QShowEvent* e)
{
    if (!e->spontaneous()) FormShow();
    QFrame::showEvent(e);
}

void TfmQuickSearch::FormShow()
{
    const QRect edit = SearchStrBounds();
    SetClientHeight(edit.height() + 2 * edit.top());
    SetSearchStrBounds(QRect(edit.left(), 2, edit.width(), edit.height()));
    // The height is fixed; only the width can vary.
    setMaximumHeight(height());
    setMinimumHeight(height());
    setMinimumWidth(MinWidth);
}

void TfmQuickSearch::changeEvent(QEvent* e)
{
    QFrame::changeEvent(e);
    if (e->type() != QEvent::ActivationChange) return;
    if (isActiveWindow()) FormActivate();
    else if (isVisible()) FormDeactivate();
}

void TfmQuickSearch::FormActivate()
{
    // Typing replaces the previous string; Enter repeats it.
    edSearchStr->selectAll();
    edSearchStr->setFocus();
}

void TfmQuickSearch::FormDeactivate() { hide(); }

bool TfmQuickSearch::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == edSearchStr && e->type() == QEvent::KeyRelease)
        edSearchStrKeyUp(static_cast<QKeyEvent*>(e)->key());
    return QFrame::eventFilter(watched, e);
}

void TfmQuickSearch::edSearchStrKeyUp(int key)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The popup hides whether or not the text was found.
        if (OnEnter) (void)OnEnter(ToBytes(edSearchStr->text()));
        CloseForm();
        break;
    case Qt::Key_Escape:
        CloseForm();
        break;
    default:
        break;
    }
}

void TfmQuickSearch::CloseForm()
{
    const bool wasActive = isActiveWindow();
    hide();
    // The main window takes the activation back, with the code editor focused.
    if (wasActive && OnLeave) OnLeave();
}
