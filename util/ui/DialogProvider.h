#pragma once
// The seam through which the windows ask the user: message boxes, file dialogs and the
// error box. The program uses TQtDialogProvider; tests replace it with scripted answers.
#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

class QWidget;

enum class TMsgButtons { Ok, YesNo, YesNoCancel };
enum class TMsgIcon { None, Question, Error, Warning, Information };
enum class TMsgResult { Ok, Yes, No, Cancel };

struct TFileDialogOptions {
    QString title;            // empty: the system's default
    QString filter;           // pairs of description and pattern, "|" between all parts
    // ".webl": added to a chosen name without a dot in its file name; when opening, only if
    // nothing has the name as chosen (an existing file without a dot opens as it is).
    QString defaultExtension;
    std::string fileName;     // the initial file name
    bool createPrompt = false;    // open: ask whether to create a file that does not exist
    bool overwritePrompt = false; // save: ask before overwriting an existing file
    bool pathMustExist = false;
};

// A copy of unsaved work offered in the recovery dialog, as it shows it.
struct TRecoveryEntry {
    QString file; // the document's name, "(unnamed)", with a note when the copy is damaged
    QString time; // when the copy was taken
    QString size; // the copy's size
};
enum class TRecoveryAction { Recover, Discard, Later };
struct TRecoveryAnswer {
    TRecoveryAction action = TRecoveryAction::Later;
    std::vector<int> chosen; // the entries the action is for (Recover: exactly one)
};

class TDialogProvider {
public:
    virtual ~TDialogProvider() = default;
    virtual TMsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                  TMsgButtons buttons, TMsgIcon icon) = 0;
    virtual std::optional<std::string> OpenFileName(QWidget* owner, const TFileDialogOptions& options) = 0;
    virtual std::optional<std::string> SaveFileName(QWidget* owner, const TFileDialogOptions& options) = 0;
    virtual std::optional<std::string> FolderName(QWidget* owner, const std::string& start) = 0;
    // The application's error box.
    virtual void ShowError(QWidget* owner, const QString& caption, const QString& message) = 0;
    // A question answered by one of the given buttons (captions with "&" accelerators): the
    // index of the button chosen, or escapeIndex when the box is closed otherwise.
    virtual int Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                       const QStringList& buttons, int escapeIndex) = 0;
    // The copies of unsaved work left by ended instances, in one list: Recover one of them,
    // Discard some, or decide Later (also when the dialog is closed otherwise).
    virtual TRecoveryAnswer ChooseRecovery(QWidget* owner, const std::vector<TRecoveryEntry>& entries) = 0;
};

class TQtDialogProvider final : public TDialogProvider {
public:
    TMsgResult MessageBox(QWidget* owner, const QString& text, const QString& caption,
                          TMsgButtons buttons, TMsgIcon icon) override;
    std::optional<std::string> OpenFileName(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<std::string> SaveFileName(QWidget* owner, const TFileDialogOptions& options) override;
    std::optional<std::string> FolderName(QWidget* owner, const std::string& start) override;
    void ShowError(QWidget* owner, const QString& caption, const QString& message) override;
    int Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
               const QStringList& buttons, int escapeIndex) override;
    TRecoveryAnswer ChooseRecovery(QWidget* owner, const std::vector<TRecoveryEntry>& entries) override;
};

// The boxes MessageBox and Choose show, built but not shown (the screenshots take them so).
class QMessageBox;
QMessageBox* NewMessageBox(QWidget* owner, const QString& text, const QString& caption, TMsgButtons buttons,
                           TMsgIcon icon);
QMessageBox* NewChoiceBox(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                          const QStringList& buttons, int escapeIndex);

// The bytes of a name chosen in a file dialog that started at initial. The dialog shows
// names as text, and a name that is not valid UTF-8 would not come back as its own bytes: the
// leading folders and the name the chosen one shares, as shown, with initial keep initial's
// bytes; the rest is the chosen text's bytes.
std::string ChosenNameBytes(const QString& chosen, const std::string& initial);

// The name an open dialog takes for a chosen name: with the default extension when the name
// has no dot in its file name and names nothing that exists; otherwise as chosen.
std::string OpenedName(const std::string& chosen, const QString& defaultExtension);

// The recovery dialog, built but not shown, and the answer it gave once it was closed.
class QDialog;
QDialog* NewRecoveryDialog(QWidget* owner, const std::vector<TRecoveryEntry>& entries);
TRecoveryAnswer RecoveryDialogAnswer(const QDialog& dialog);

// The "All files" pair of a filter: the caption "All files (*.*)" everywhere; the pattern
// "*.*" where every file name matches it (Windows), "*" where names need no dot.
QString AllFilesFilter();

// Pairs of description and pattern as a Qt name filter, one entry per pair. Qt takes the
// patterns from the parentheses of an entry, so the pair's pattern goes there:
// "WebL files (*.webl)|*.webl|All files (*.*)|*" -> "WebL files (*.webl);;All files (*)".
QString QtFilterFromPairs(const QString& pairs);
