// The Configuration page bound to the configuration value: every change made on the page
// goes into the value at once, and a value set from code (the restore) is shown on the page.
#include "app/ui/MainFU.h"

#include "util/ui/Application.h"
#include "util/ui/BrowseEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

struct TPageControl {
    QLineEdit* edit = nullptr; // a text value
    QCheckBox* box = nullptr;  // a Boolean value
};

} // namespace

// The control of each stored value but "edLogFileName.Enabled", which is the log file box's
// own enabled state.
static TPageControl ControlOf(const TfmQuillrunMain& w, const std::string& entry)
{
    if (entry == "edJRE.Text") return {w.edJRE->Edit(), nullptr};
    if (entry == "edLogFileName.Text") return {w.edLogFileName->Edit(), nullptr};
    if (entry == "edWeblPath.Text") return {w.edWeblPath->Edit(), nullptr};
    if (entry == "cbBackup.Checked") return {nullptr, w.cbBackup};
    if (entry == "cbDebug.Checked") return {nullptr, w.cbDebug};
    if (entry == "cbLog.Checked") return {nullptr, w.cbLog};
    if (entry == "cbPerfCount.Checked") return {nullptr, w.cbPerfCount};
    if (entry == "cbSaveOnRun.Checked") return {nullptr, w.cbSaveOnRun};
    if (entry == "cbFTPProxy.Checked") return {nullptr, w.cbFTPProxy};
    if (entry == "cbHTTPProxy.Checked") return {nullptr, w.cbHTTPProxy};
    if (entry == "edFTPHost.Text") return {w.edFTPHost, nullptr};
    if (entry == "edFTPNonProxyHosts.Text") return {w.edFTPNonProxyHosts, nullptr};
    if (entry == "edFTPPort.Text") return {w.edFTPPort, nullptr};
    if (entry == "edHTTPHost.Text") return {w.edHTTPHost, nullptr};
    if (entry == "edHTTPNonProxyHosts.Text") return {w.edHTTPNonProxyHosts, nullptr};
    if (entry == "edHTTPPort.Text") return {w.edHTTPPort, nullptr};
    return {};
}

void TfmQuillrunMain::BindConfigurationPage()
{
    FConfig = DefaultConfiguration();
    for (const TConfigurationField& field : ConfigurationFields()) {
        ShowConfigurationValue(field.entry);
        const TPageControl control = ControlOf(*this, field.entry);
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
        const TPageControl control = ControlOf(*this, entry);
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
