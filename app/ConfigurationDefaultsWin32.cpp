// Path setting defaults on Windows.
#include "app/Configuration.h"

std::string PlatformDefaultJarFolder() { return "c:\\program files\\webl\\"; }
std::string PlatformDefaultJavaCommand() { return "jre -cp"; }
