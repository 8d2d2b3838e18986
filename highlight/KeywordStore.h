#pragma once
// The keyword list's content: the defaults, the value "KeyWords" of the program's key
// in the settings store, and keyword files. These work on the list directly: nothing is
// upper-cased and no editor is repainted.
#include "highlight/KeywordList.h"

#include <string>
#include <vector>

class RegistryStore;

// Replaces the list by the default lines, added in their order.
void LoadDefaultKeywords(TKeywordList& list);

// Key missing: false, list unchanged. "KeyWords" present: the list is replaced by its
// lines, true. Absent: the defaults, false. A value of another type raises.
bool LoadKeywords(const RegistryStore& store, TKeywordList& list);
// Writes "KeyWords" (every entry followed by CR LF), creating the key when needed, and
// flushes the store; false when the key can be neither opened nor created.
bool SaveKeywords(RegistryStore& store, const TKeywordList& list);
// When the key exists: deletes "KeyWords", then the defaults, and flushes the store; true.
// Else nothing, false.
bool RestoreDefaultKeywords(RegistryStore& store, TKeywordList& list);

// The lines of a keyword file; raises "Cannot open file %s".
std::vector<std::string> ReadKeywordFile(const std::string& path);
// Reads the file, replaces the list by its lines, then stores the list (SaveKeywords,
// whose result is ignored). A file that cannot be read leaves list and store unchanged.
void LoadKeywordFile(RegistryStore& store, const std::string& path, TKeywordList& list);
