#pragma once
// Program-wide pieces of the front: the application title (the taskbar text, kept equal to
// the main window's caption), the error guard every command runs under, the
// application-wide cursor with its guaranteed restore, and the small dialogs' font.
#include <QCursor>
#include <QFont>
#include <QString>

#include <functional>

class QAction;
class QWidget;
class TDialogProvider;

QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Runs a command; an error escaping it is shown in the application's error box (the
// message, captioned with the application title, an error icon and OK) and the program
// goes on. Returns false when an error was shown.
bool RunGuarded(QWidget* owner, TDialogProvider& dialogs, const std::function<void()>& command);

// Connects an action to a command run under RunGuarded, for as long as the owner lives.
void ConnectGuarded(QAction* action, QWidget* owner, TDialogProvider& dialogs, std::function<void()> command);

// Shows a cursor over the whole application until destroyed, errors included.
class TScreenCursor {
public:
    explicit TScreenCursor(Qt::CursorShape shape);
    ~TScreenCursor();
    TScreenCursor(const TScreenCursor&) = delete;
    TScreenCursor& operator=(const TScreenCursor&) = delete;
};

// The small dialogs' font: "MS Sans Serif" at 11 pixels, any sans serif face where it is missing.
QFont DialogFont();

// Converts between the program's byte strings (file names, texts) and Qt's strings.
QString FromBytes(const std::string& bytes);
std::string ToBytes(const QString& text);
