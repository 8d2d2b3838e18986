/*
 * Keeps the application title and turns exceptions from commands into error boxes captioned with
 * it. Actions connected here run their command through the same guard, so an error ends the
 * command but not the event loop.
 */
#include "util/ui/Application.h"

#include "util/ui/DialogProvider.h"
#include "util/Errors.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QWidget>

#include <exception>

namespace {
QString& TitleStorage()
{
    // Built on first use, so the title can be set or read even during static initialisation.
    static QString title;
    return title;
}
} // namespace

QString ApplicationTitle() { return TitleStorage(); }
void SetApplicationTitle(const QString& title) { TitleStorage() = title; }

bool RunGuarded(QWidget* owner, TDialogProvider& dialogs, const std::function<void()>& command)
{
    QString message;
    try {
        command();
        return true;
    } catch (const EQuillrunError& e) {
        // Copied here because the text of what() ends with the exception, before the box opens.
        message = FromBytes(e.what());
    } catch (const std::bad_alloc&) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        message = FromBytes(e.what());
    }
    dialogs.ShowError(owner, ApplicationTitle(), message);
    return false;
}

void ConnectGuarded(QAction* action, QWidget* owner, TDialogProvider& dialogs, std::function<void()> command)
{
    // The owner as context ends the connection when it is destroyed; dialogs is held by reference
    // and must outlive the connection.
    QObject::connect(action, &QAction::triggered, owner,
                     [owner, &dialogs, command = std::move(command)] { RunGuarded(owner, dialogs, command); });
}

// Qt stacks override cursors, so nested objects each restore the previous one.
TScreenCursor::TScreenCursor(Qt::CursorShape shape) { QApplication::setOverrideCursor(QCursor(shape)); }
TScreenCursor::~TScreenCursor() { QApplication::restoreOverrideCursor(); }

QString FromBytes(const std::string& bytes) { return QFile::decodeName(QByteArray::fromStdString(bytes)); }
std::string ToBytes(const QString& text) { return QFile::encodeName(text).toStdString(); }

QFont DialogFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}
