#pragma once
// Hands a document to the desktop, which opens it with the program associated with its
// type. Nothing is reported: a missing file or a missing program shows nothing.
#include <string>

void ShellOpen(const std::string& path);
