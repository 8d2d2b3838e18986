/*
 * Ties each stored entry name to its configuration member and builds the default values. Code that
 * walks the table can handle every setting alike, without naming the members.
 */
#include "exec/Configuration.h"

#include "util/FileSystem.h"

const std::vector<TConfigurationField>& ConfigurationFields()
{
    using C = TConfiguration;
    // Built once, on the first call, so the returned reference stays valid. Each variant holds a
    // text or a bool member pointer, which tells a caller the value's type.
    static const std::vector<TConfigurationField> table {
        {"edJRE.Text", &C::javaCommand},
        {"edLogFileName.Text", &C::logFileName},
        {"edWeblPath.Text", &C::weblPath},
        {"edLogFileName.Enabled", &C::logFileNameEnabled},
        {"cbBackup.Checked", &C::backup},
        {"cbDebug.Checked", &C::debug},
        {"cbLog.Checked", &C::log},
        {"cbPerfCount.Checked", &C::perfCount},
        {"cbSaveOnRun.Checked", &C::saveOnRun},
        {"cbFTPProxy.Checked", &C::ftpProxy},
        {"cbHTTPProxy.Checked", &C::httpProxy},
        {"edFTPHost.Text", &C::ftpHost},
        {"edFTPNonProxyHosts.Text", &C::ftpNonProxyHosts},
        {"edFTPPort.Text", &C::ftpPort},
        {"edHTTPHost.Text", &C::httpHost},
        {"edHTTPNonProxyHosts.Text", &C::httpNonProxyHosts},
        {"edHTTPPort.Text", &C::httpPort},
    };
    return table;
}

TConfiguration DefaultConfiguration()
{
    // Only the two platform-dependent texts are set here; the rest keep their member initializers.
    TConfiguration config;
    config.javaCommand = PlatformDefaultJavaCommand();
    config.weblPath = PlatformDefaultJarFolder();
    return config;
}

std::string TConfiguration::HelpFilePath() const { return weblPath + PathSeparator() + "WebL.pdf"; }
