#include "app/ui/DialogProvider.h"

#include "app/ui/Application.h"
#include "util/FileSystem.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStringList>

QString AllFilesFilter()
{
    return PathSeparator() == '\\' ? QStringLiteral("All files (*.*)|*.*") : QStringLiteral("All files (*.*)|*");
}

QString QtFilterFromPairs(const QString& pairs)
{
    const QStringList parts = pairs.split(QLatin1Char('|'));
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        if (description.endsWith(QLatin1Char(')'))) {
            const qsizetype open = description.lastIndexOf(QLatin1Char('('));
            if (open >= 0) description = description.left(open).trimmed();
        }
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << description + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QStringLiteral(";;"));
}

TMsgResult TQtDialogProvider::MessageBox(QWidget* owner, const QString& text, const QString& caption,
                                         TMsgButtons buttons, TMsgIcon icon)
{
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    box.setText(text);
    switch (icon) {
    case TMsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case TMsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case TMsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    }
    switch (buttons) {
    case TMsgButtons::Ok: box.setStandardButtons(QMessageBox::Ok); break;
    case TMsgButtons::YesNo: box.setStandardButtons(QMessageBox::Yes | QMessageBox::No); break;
    case TMsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Ok: return TMsgResult::Ok;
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

std::optional<std::string> TQtDialogProvider::OpenFileName(QWidget* owner, const TFileDialogOptions& options)
{
    QFileDialog dialog(owner);
    Prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.createPrompt ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dialog.selectedFiles().constFirst();
        if (!options.createPrompt || QFileInfo::exists(chosen)) return ToBytes(chosen);
        const auto answer = QMessageBox::question(&dialog, dialog.windowTitle(),
            QStringLiteral("%1\nThis file does not exist.\nDo you want to create it?").arg(chosen));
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
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    dialog.setDefaultSuffix(suffix);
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
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), FromBytes(start));
    if (folder.isEmpty()) return std::nullopt;
    return ToBytes(folder);
}

void TQtDialogProvider::ShowError(QWidget* owner, const QString& caption, const QString& message)
{
    QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok, owner);
    box.exec();
}
