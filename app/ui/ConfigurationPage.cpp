// The Configuration page bound to the configuration value: every change made on the page
// goes into the value at once, and a value set from code (the restore) is shown on the page.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

#include <stdexcept>

namespace {

struct TPageControl {
    QLineEdit* edit = nullptr; // a text value
    QCheckBox* box = nullptr;  // a Boolean value
};

// The control whose value a stored entry is: the entry names it, "edJRE.Text" the text of the
// page's control "edJRE" (of a folder or file box, its edit), "cbBackup.Checked" the check of
// the box "cbBackup". So a new setting is its row in the field table and its control, named
// so. "edLogFileName.Enabled" is no control's value but the log file box's enabled state,
// which the click rule of "Log file" keeps. A row without its control stops the window's
// creation, instead of a setting that silently neither shows nor changes.
TPageControl ControlOf(const QWidget& page, const TConfigurationField& field)
{
    const std::string entry = field.entry;
    const QString name = QString::fromStdString(entry.substr(0, entry.find('.')));
    TPageControl control;
    if (std::holds_alternative<std::string TConfiguration::*>(field.member)) {
        const auto* browse = page.findChild<TBrowseEdit*>(name);
        control.edit = browse ? browse->Edit() : page.findChild<QLineEdit*>(name);
        if (!control.edit) throw std::logic_error("The Configuration page has no edit box for " + entry);
    } else if (entry.ends_with(".Checked")) {
        control.box = page.findChild<QCheckBox*>(name);
        if (!control.box) throw std::logic_error("The Configuration page has no check box for " + entry);
    }
    return control;
}

} // namespace

void TfmQuillrunMain::BindConfigurationPage()
{
    FConfig = DefaultConfiguration();
    for (const TConfigurationField& field : ConfigurationFields()) {
        ShowConfigurationValue(field.entry);
        const TPageControl control = ControlOf(*tsParams, field);
        if (const auto* text = std::get_if<std::string TConfiguration::*>(&field.member)) {
            const auto member = *text;
            connect(control.edit, &QLineEdit::textChanged, this,
                    [this, member](const QString& value) { FConfig.*member = ToBytes(value); });
        } else if (control.box) {
            const auto member = std::get<bool TConfiguration::*>(field.member);
            connect(control.box, &QCheckBox::toggled, this, [this, member](bool checked) { FConfig.*member = checked; });
        }
    }
    // The click rule of "Log file", also when the box is set from code.
    connect(cbLog, &QCheckBox::toggled, this, [this] { cbLogClick(); });
}

void TfmQuillrunMain::ShowConfigurationValue(const std::string& entry)
{
    for (const TConfigurationField& field : ConfigurationFields()) {
        if (entry != field.entry) continue;
        const TPageControl control = ControlOf(*tsParams, field);
        if (const auto* text = std::get_if<std::string TConfiguration::*>(&field.member)) {
            const QSignalBlocker quiet(control.edit);
            control.edit->setText(FromBytes(FConfig.**text));
        } else if (control.box) {
            const QSignalBlocker quiet(control.box);
            control.box->setChecked(FConfig.*std::get<bool TConfiguration::*>(field.member));
        }
        // A click on "Log file" set from the value changes the enabled state as well.
        edLogFileName->setEnabled(FConfig.logFileNameEnabled);
    }
}

void TfmQuillrunMain::cbLogClick()
{
    FConfig.logFileNameEnabled = cbLog->isChecked();
    edLogFileName->setEnabled(FConfig.logFileNameEnabled);
}
