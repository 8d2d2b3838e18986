/*
 * Shows the program's modal dialogs through Qt: questions with free or fixed buttons, errors, and
 * the choice of a file or folder. The message functions build a box, run it and turn the button
 * that ended it into an index or a TMsgResult. The two file functions share one preparation step,
 * then run the same dialog again until its answer passes their checks or the user cancels. File
 * names cross this boundary as byte strings, and a cancelled choice comes back as no value.
 */
#include "app/ui/DialogProvider.h"

#include "app/ui/Application.h"
#include "util/FileSystem.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include <memory>

// Where names may lack a dot, "*.*" would hide such files, so the pattern there is "*". The result
// has no trailing bar and can be appended after "...|".
QString AllFilesFilter()
{
    return PathSeparator() == '\\' ? QStringLiteral("All files (*.*)|*.*") : QStringLiteral("All files (*.*)|*");
}

// Turns "description|patterns" pairs into Qt's filter list: "WebL files (*.webl)|*.webl|All files
// (*.*)|*" gives "WebL files (*.webl);;All files (*)".
QString QtFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by whole pairs, so a last description without patterns is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        // Qt reads the patterns from the parentheses, so a list already in the description is cut
        // off before the real one is added.
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) description = description.left(open).trimmed();
        }
        // Qt separates the patterns of one filter with spaces: "*.htm;*.html" becomes "*.htm
        // *.html".
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

namespace {

QMessageBox::Icon BoxIcon(TMsgIcon icon)
{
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

// The caller owns the returned box, which has not been shown yet. An escapeIndex outside the list
// marks no escape button.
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
        // Choose reads this index back from the clicked button, so the answer does not depend on
        // the platform's button order.
        button->setProperty("choice", i);
        if (i == 0) box->setDefaultButton(button);
        if (i == escapeIndex) box->setEscapeButton(button);
    }
    return box;
}

int TQtDialogProvider::Choose(QWidget* owner, const QString& text, const QString& caption, TMsgIcon icon,
                              const QStringList& buttons, int escapeIndex)
{
    const std::unique_ptr<QMessageBox> box(NewChoiceBox(owner, text, caption, icon, buttons, escapeIndex));
    box->exec();
    const QAbstractButton* clicked = box->clickedButton();
    // Without a clicked button the answer is escapeIndex, exactly as the caller passed it.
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
    switch (box->exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Ok: return TMsgResult::Ok;
    // Cancel has no case of its own and arrives here. A YesNo caller is never handed Cancel: every
    // other ending counts as No.
    default: return buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel;
    }
}

namespace {

void Prepare(QFileDialog& dialog, const TFileDialogOptions& options)
{
    if (!options.title.isEmpty()) dialog.setWindowTitle(options.title);
    dialog.setNameFilter(QtFilterFromPairs(options.filter));
    dialog.setOption(QFileDialog::DontUseNativeDialog, false);
    dialog.setSizeGripEnabled(true);
    if (!options.fileName.empty()) dialog.selectFile(FromBytes(options.fileName));
}

} // namespace

// Returns only a name: a file the user agrees to create is not created here.
std::optional<std::string> TQtDialogProvider::OpenFileName(QWidget* owner, const TFileDialogOptions& options)
{
    QFileDialog dialog(owner);
    Prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // AnyFile lets a missing name through to the question below; ExistingFile makes Qt refuse it.
    dialog.setFileMode(options.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!options.createPrompt || QFileInfo::exists(chosen)) return ToBytes(chosen);
        const auto answer = QMessageBox::question(&dialog, dialog.windowTitle(),
            QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(chosen));
        // Any other answer shows the dialog again rather than cancelling the choice.
        if (answer == QMessageBox::Yes) return ToBytes(chosen);
    }
}

std::optional<std::string> TQtDialogProvider::SaveFileName(QWidget* owner, const TFileDialogOptions& options)
{
    QFileDialog dialog(owner);
    Prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Only a name given for saving gets the extension: Open takes an existing file as named.
    QString suffix = options.defaultExtension;
    // ".webl" becomes "webl"; a typed "report" then comes back as "report.webl".
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
    // The option is a negative, hence the inversion. Qt asks about overwriting before exec
    // returns, so the loop checks only the folder.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !options.overwritePrompt);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!options.pathMustExist || QFileInfo(chosen).absoluteDir().exists()) return ToBytes(chosen);
        QMessageBox::warning(&dialog, dialog.windowTitle(),
                             QStringLiteral("%1\nThe folder does not exist.").arg(chosen));
    }
}

std::optional<std::string> TQtDialogProvider::FolderName(QWidget* owner, const std::string& start)
{
    // Qt returns an empty name when the user cancels.
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), FromBytes(start));
    if (folder.isEmpty()) return std::nullopt;
    return ToBytes(folder);
}

void TQtDialogProvider::ShowError(QWidget* owner, const QString& caption, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, owner);
    box.exec();
}
