#pragma once
// The default keyword list (the string holder shDefaults): the lines of
// resources/shDefaults.txt, compiled into the program.
#include <string>
#include <vector>

const std::vector<std::string>& DefaultKeywordLines();
