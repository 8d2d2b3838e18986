// Path setting defaults where the engine lives in a POSIX file tree.
#include "exec/Configuration.h"

std::string PlatformDefaultJarFolder() { return "/opt/webl/"; }
std::string PlatformDefaultJavaCommand() { return "java -cp"; }
