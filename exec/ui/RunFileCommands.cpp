// The jar check and "webl.properties" as commands of their own, from the configuration as
// the page shows it. A run does both through the script run.
#include "exec/ui/RunCommands.h"

#include "exec/ui/ScriptRun.h"
#include "exec/ProxyProperties.h"

bool TRunCommands::CheckJarPath() { return FRun->CheckJarPath(FParts.configuration().weblPath); }

void TRunCommands::WritePropertiesFile()
{
    WriteProxyPropertiesFile(FParts.configuration(), [this](const std::string& message) { ReportError(message); });
}
