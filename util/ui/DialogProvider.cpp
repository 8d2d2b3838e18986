/*
 * Asks the user through modal Qt boxes and file dialogs and turns each outcome into a plain value.
 * The New... functions build the question boxes, which the provider's methods run with exec() and
 * delete before returning the answer. File names are bytes outside the dialogs and text inside
 * them: Prepare() gives the dialog the decoded name, and ChosenNameBytes() brings back the initial
 * bytes where the chosen name still matches. The open and save loops run the same dialog again
 * until a name passes their checks or the user cancels.
 */
#include "util/ui/DialogProvider.h"

#include "util/ui/Application.h"
#include "util/FileSystem.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <algorithm>
#include <memory>

QString AllFilesFilter()
{
    return PathSeparator() == '\\' ? QStringLiteral("All files (*.*)|*.*") : QStringLiteral("All files (*.*)|*");
}

QString QtFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // A last part without a partner is dropped: "A|*.a|B" gives one entry.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // The description's own closing parentheses are cut, or the entry would carry two groups:
        // "Images (*.png;*.gif)|*.png;*.gif" becomes "Images (*.png *.gif)".
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) description = description.left(open).trimmed();
        }
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
    // With no default label, compilers can warn when a new TMsgIcon value has no case here.
    switch (icon) {
    case TMsgIcon::Question: return QMessageBox::Question;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Button 0 is the default, taken by Enter, and the one at escapeIndex answers Escape. With three
// buttons and escapeIndex 2 the roles are accept, destructive, reject; an escapeIndex outside the
// list sets no escape button.
QMessageBox* NewChoiceBox(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                          const QStringList& buttons, int escapeIndex)
{
    auto* box = new QMessageBox(owner);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(BoxIcon(icon));
    for (int i = 0; i < buttons.size(); ++i) {
        // Roles only order the buttons as the platform does; the index is the answer.
        const auto role = i == 0 ? QMessageBox::AcceptRole
            : i == escapeIndex  ? QMessageBox::RejectRole
                                : QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(buttons[i], role);
        // The platform may place the buttons in another order, so each carries its index in the
        // caller's list for Choose() to read back.
        button->setProperty("choice", i);
        if (i == 0) box->setDefaultButton(button);
        if (i == escapeIndex) box->setEscapeButton(button);
    }
    return box;
}

int TQtDialogProvider::Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                              const QStringList& buttons, int escapeIndex)
{
    // The box is a child of owner; without this pointer it would stay alive until owner goes.
    const std::unique_ptr<QMessageBox> box(NewChoiceBox(owner, text, caption, icon, buttons, escapeIndex));
    box->exec();
    // For buttons added with a caption, exec() returns an opaque value, so the answer is taken
    // from the clicked button instead.
    const QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("choice").toInt() : escapeIndex;
}

QMessageBox* NewMessageBox(QWidget* owner, const QString& text, const QString& caption, TMsgButtons buttons,
                          TMsgIcon icon)
{
    auto* box = new QMessageBox(owner);
    box->setWindowTitle(caption);
    box->setText(text);
    box->setIcon(BoxIcon(icon));
    switch (buttons) {
    case TMsgButtons::Ok: box->setStandardButtons(QMessageBox::Ok); break;
    case TMsgButtons::YesNo: box->setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMsgButtons::YesNoCancel:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box->setEscapeButton(QMessageBox::Cancel);
        break;
    }
    return box;
}

TMsgResult TQtDialogProvider::MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                         TMsgButtons buttons, TMsgIcon icon)
{
    const std::unique_ptr<QMessageBox> box(NewMessageBox(owner, text, caption, buttons, icon));
    // The box has standard buttons, so exec() returns the StandardButton value itself.
    switch (box->exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Ok: return TMsgResult::Ok;
    // A YesNo box never answers Cancel: anything but Yes counts as No, so its callers need no
    // third case.
    default: return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
    }
}

// Walks both names folder by folder, comparing each part of initial, decoded as the dialog showed
// it, with the same part of chosen. For initial "/a/old.w" and chosen "/a/new.w" the empty part
// before the root and "a" match, "old.w" does not: the first two bytes of initial, "/a", are kept
// and "/new.w" is encoded from the text. An empty initial keeps nothing, so all of chosen is
// encoded.
std::string ChosenNameBytes(const QString& chosen, const std::string& initial)
{
    const std::string separators = std::string("/") + PathSeparator();
    // Ends of the leading parts that read the same: bytes in initial, characters in chosen.
    size_t keptBytes = 0;
    qsizetype keptChars = 0;
    size_t byteStart = 0;
    qsizetype charStart = 0;
    for (;;) {
        // The last part has no separator after it: find_first_of() then gives npos, which min()
        // turns into the end of the name.
        const size_t byteEnd = std::min(initial.find_first_of(separators, byteStart), initial.size());
        qsizetype charEnd = chosen.indexOf(QLatin1Char('/'), charStart);
        if (charEnd < 0) charEnd = chosen.size();
        if (FromBytes(initial.substr(byteStart, byteEnd - byteStart)) != chosen.mid(charStart, charEnd - charStart))
            break;
        // The two positions are counted apart because a character may take several bytes. Both
        // stop before the separator, so the rest of chosen brings its own "/".
        keptBytes = byteEnd;
        keptChars = charEnd;
        // Either name may end first: with initial "/a/b" and chosen "/a" the result is "/a", and a
        // longer chosen has its remainder appended.
        if (byteEnd == initial.size() || charEnd == chosen.size()) break;
        byteStart = byteEnd + 1;
        charStart = charEnd + 1;
    }
    return initial.substr(0, keptBytes) + ToBytes(chosen.mid(keptChars));
}

std::string OpenedName(const std::string& chosen, const QString& defaultExtension)
{
    if (defaultExtension.isEmpty() || HasExtension(chosen) || FileExists(chosen) || DirectoryExists(chosen))
        return chosen;
    return chosen + ToBytes(defaultExtension);
}

namespace {

void Prepare(QFileDialog& dialog, const TFileDialogOptions& options)
{
    if (!options.title.isEmpty()) dialog.setWindowTitle(options.title);
    dialog.setNameFilter(QtFilterFromPairs(options.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setSizeGripEnabled(true);
    // The dialog only gets the decoded text, so the callers pass the same options.fileName to
    // ChosenNameBytes() afterwards.
    if (!options.fileName.empty()) dialog.selectFile(FromBytes(options.fileName));
}

bool Exists(const std::string& path) { return FileExists(path) || DirectoryExists(path); }

// The folder a path names its file in: up to its last separator ("/" for the root, "." for
// a bare name).
std::string FolderPart(const std::string& path)
{
    const auto end = path.find_last_of(std::string("/") + PathSeparator());
    if (end == std::string::npos) return ".";
    return end == 0 ? path.substr(0, 1) : path.substr(0, end);
}

} // namespace

std::optional<std::string> TQtDialogProvider::OpenFileName(QWidget* owner, const TFileDialogOptions& options)
{
    QFileDialog dialog(owner);
    Prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile makes the dialog itself turn down a missing file; AnyFile lets the name
    // through, so that the question below can offer to create it.
    dialog.setFileMode(options.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        // The extension is added before the existence check, so the question names the file that
        // would be returned: a missing "new" with ".webl" asks about "new.webl".
        const std::string chosen =
            OpenedName(ChosenNameBytes(dialog.selectedFiles().constFirst(), options.fileName), options.defaultExtension);
        if (!options.createPrompt || Exists(chosen)) return chosen;
        const auto answer = QMessageBox::question(&dialog, dialog.windowTitle(),
            QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(FromBytes(chosen)));
        // Any answer but Yes goes back to the same dialog for another name.
        if (answer == QMessageBox::Yes) return chosen;
    }
}

std::optional<std::string> TQtDialogProvider::SaveFileName(QWidget* owner, const TFileDialogOptions& options)
{
    QFileDialog dialog(owner);
    Prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Qt adds the extension to a name without a dot when saving, whether or not it exists.
    QString suffix = options.defaultExtension;
    // The option is written with its dot, the suffix without: ".webl" becomes "webl".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // Qt's option is a negative, hence the "!": its own overwrite question is asked only when
    // overwritePrompt is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString shown = dialog.selectedFiles().constFirst();
        const std::string chosen = ChosenNameBytes(shown, options.fileName);
        // The folder is looked up by the bytes that will be returned, not by the text shown. For
        // "/logs/run.txt" it is "/logs" that must exist; otherwise the dialog runs again after the
        // warning.
        if (options.pathMustExist && !DirectoryExists(FolderPart(chosen))) {
            QMessageBox::warning(&dialog, dialog.windowTitle(), QStringLiteral("%1\nThe folder does not exist.").arg(shown));
            continue;
        }
        // The dialog asked about the name as it shows it; a file whose own bytes it could not
        // show is asked about here.
        if (options.overwritePrompt && chosen != ToBytes(shown) && Exists(chosen)
            && QMessageBox::warning(&dialog, dialog.windowTitle(),
                                    QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(shown),
                                    QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                != QMessageBox::Yes)
            continue;
        return chosen;
    }
}

std::optional<std::string> TQtDialogProvider::FolderName(QWidget* owner, const std::string& start)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), FromBytes(start));
    // getExistingDirectory() returns an empty string when the user cancels.
    if (folder.isEmpty()) return std::nullopt;
    return ToBytes(folder);
}

void TQtDialogProvider::ShowError(QWidget* owner, const QString& caption, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, owner);
    box.exec();
}
