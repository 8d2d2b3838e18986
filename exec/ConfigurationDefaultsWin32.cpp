// Path setting defaults on Windows.
#include "exec/Configuration.h"

std::string PlatformDefaultJarFolder() { return "c:\\program files\\webl\\"; }
std::string PlatformDefaultJavaCommand() { return "jre -cp"; }
