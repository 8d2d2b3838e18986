/*
 * Lists what an interrupted save of a document left behind and deletes it only after a Yes.
 */
#include "app/ui/LeftSaveFiles.h"

#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "util/FileSystem.h"

#include <QStringList>

void OfferLeftSaveFiles(QWidget* owner, TDialogProvider& dialogs, const std::string& path)
{
    const std::vector<TLeftSaveFile> left = TidyLeftSaveFiles(path);
    if (left.empty()) return;
    QStringList lines;
    // The size is made a string so that one arg call fills both places in a single pass: a path
    // holding %2 keeps it.
    for (const TLeftSaveFile& file : left)
        lines << QStringLiteral("%1 (%2 bytes)").arg(FromBytes(file.path), QString::number(file.size));
    const QString text = QStringLiteral("A save of\n%1\nwas interrupted before it finished and left text that the file "
                                        "does not hold in:\n%2\n\n%3")
                             .arg(FromBytes(path), lines.join(QLatin1Char('\n')),
                                  left.size() == 1
                                      ? QStringLiteral("Delete it? No keeps it, so that you can open it and compare.")
                                      : QStringLiteral("Delete them? No keeps them, so that you can open them and compare."));
    // Any result but Yes keeps every listed file.
    if (dialogs.MessageBox(owner, text, QStringLiteral("Interrupted save"), TMsgButtons::YesNo, TMsgIcon::Warning)
        != TMsgResult::Yes)
        return;
    // Goes through the list the user saw, so a file that appeared meanwhile is not deleted
    // unasked.
    for (const TLeftSaveFile& file : left) DeleteLeftSaveFile(file);
}
