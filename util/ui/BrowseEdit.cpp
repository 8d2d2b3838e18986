/*
 * Joins a line edit and a "..." button into one widget: a click hands the edit's text to the
 * OnBrowse callback, and a text it returns replaces the edit's.
 */
#include "util/ui/BrowseEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

TBrowseEdit::TBrowseEdit(QWidget* parent)
    : QWidget(parent), FEdit(new QLineEdit(this)), FButton(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(FEdit, 1);
    layout->addWidget(FButton);
    FButton->setText(QStringLiteral("..."));
    FButton->setFocusPolicy(Qt::TabFocus);
    // setFocus() on the whole box lands in the edit.
    setFocusProxy(FEdit);
    connect(FButton, &QToolButton::clicked, this, [this] {
        // OnBrowse may be unset, and an empty optional from it leaves the text as it was.
        if (!OnBrowse) return;
        if (auto chosen = OnBrowse(FEdit->text())) FEdit->setText(*chosen);
    });
}

QString TBrowseEdit::Text() const { return FEdit->text(); }
void TBrowseEdit::SetText(const QString& text) { FEdit->setText(text); }

void TBrowseEdit::SetLabel(const QString& label)
{
    FEdit->setAccessibleName(label);
    FButton->setAccessibleName(QStringLiteral("Browse for ") + label);
}
