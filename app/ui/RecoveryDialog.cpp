// The recovery dialog: every copy of unsaved work left by an ended instance in one list (file,
// time, size), with Recover for the one selected, Discard for the selected ones and Later.
#include "util/ui/Application.h"
#include "util/ui/DialogProvider.h"
#include "app/ui/DocumentSafety.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Builds the dialog without showing it; the caller runs it and then reads the outcome with
// RecoveryDialogAnswer. Rows are reported by index, so the answer only makes sense against the
// same list of entries.
QDialog* NewRecoveryDialog(QWidget* owner, const std::vector<TRecoveryEntry>& entries)
{
    auto* dialog = new QDialog(owner);
    dialog->setObjectName(QStringLiteral("RecoveryDialog"));
    dialog->setWindowTitle(RecoveryCaption());
    auto* layout = new QVBoxLayout(dialog);
    auto* text = new QLabel(RecoveryListText(static_cast<int>(entries.size())), dialog);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* list = new QTreeWidget(dialog);
    list->setObjectName(QStringLiteral("RecoveryList"));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({QStringLiteral("File"), QStringLiteral("Time"), QStringLiteral("Size")});
    // Row i is entries[i]. Sorting stays off, since a sorted list would make the reported indexes
    // point at other copies.
    for (const TRecoveryEntry& entry : entries) {
        auto* item = new QTreeWidgetItem(list, {entry.file, entry.time, entry.size});
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        // The File column gets only the width the other two leave, so a long name may be cut; the
        // tip shows it whole.
        item->setToolTip(0, entry.file);
    }
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(false);
    // Making the first row current also selects it, so the dialog opens with one copy chosen and
    // Recover enabled.
    if (list->topLevelItemCount() > 0) list->setCurrentItem(list->topLevelItem(0));
    layout->addWidget(list);

    auto* buttons = new QDialogButtonBox(dialog);
    // The captions are taken by position: recover, discard, later.
    const QStringList& captions = RecoveryButtons();
    QPushButton* recover = buttons->addButton(captions[0], QDialogButtonBox::AcceptRole);
    QPushButton* discard = buttons->addButton(captions[1], QDialogButtonBox::DestructiveRole);
    QPushButton* later = buttons->addButton(captions[2], QDialogButtonBox::RejectRole);
    recover->setDefault(true);
    layout->addWidget(buttons);

    // Collects the selected rows in list order, whatever order they were clicked in: rows 2 and
    // then 0 give 0, 2.
    const auto chosen = [list] {
        QVariantList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->isSelected()) rows.push_back(i);
        return rows;
    };
    // With no row selected both buttons are off, with one both are on, and with two or more only
    // Discard is.
    const auto update = [=] {
        const qsizetype n = chosen().size();
        recover->setEnabled(n == 1); // one document at a time in this window
        discard->setEnabled(n > 0);
    };
    QObject::connect(list, &QTreeWidget::itemSelectionChanged, dialog, update);
    // The first row was selected before the signal was connected, so the starting state has to be
    // set by hand.
    update();
    // Stores the rows on the dialog itself, so that the reader needs nothing of its inner widgets.
    // The action becomes the dialog's result code.
    const auto finish = [=](TRecoveryAction action) {
        dialog->setProperty("chosen", chosen());
        dialog->done(static_cast<int>(action));
    };
    QObject::connect(recover, &QPushButton::clicked, dialog, [=] { finish(TRecoveryAction::Recover); });
    QObject::connect(discard, &QPushButton::clicked, dialog, [=] { finish(TRecoveryAction::Discard); });
    QObject::connect(later, &QPushButton::clicked, dialog, [=] { finish(TRecoveryAction::Later); });
    QObject::connect(list, &QTreeWidget::itemDoubleClicked, dialog, [=] { finish(TRecoveryAction::Recover); });
    dialog->resize(620, 300);
    return dialog;
}

// A dialog closed without a button has no such property, which reads as an empty list. The result
// code is then Qt's own rejected value and not one of the actions, so it is cast only when rows
// are present. Rows 0 and 2 with Discard give that action and 0, 2. Later can come with rows as
// well, so look at the action first.
TRecoveryAnswer RecoveryDialogAnswer(const QDialog& dialog)
{
    // The buttons put the chosen rows in "chosen" and end with their action as the result.
    TRecoveryAnswer answer;
    for (const QVariant& row : dialog.property("chosen").toList()) answer.chosen.push_back(row.toInt());
    // Closed with Escape or the window's close button, nothing chosen: Later.
    answer.action = answer.chosen.empty() ? TRecoveryAction::Later : static_cast<TRecoveryAction>(dialog.result());
    return answer;
}

TRecoveryAnswer TQtDialogProvider::ChooseRecovery(QWidget* owner, const std::vector<TRecoveryEntry>& entries)
{
    // Deleted on return, after the answer has been read from it, rather than kept until the owner
    // goes.
    const std::unique_ptr<QDialog> dialog(NewRecoveryDialog(owner, entries));
    dialog->exec();
    return RecoveryDialogAnswer(*dialog);
}
