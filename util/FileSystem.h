#pragma once
// File operations of the program behind one seam: FileSystemPosix.cpp and
// FileSystemWin32.cpp implement them. Errors raise EQuillrunError with the user's message.
#include <string>
#include <string_view>

bool FileExists(const std::string& path);          // a file (not a folder) is there
bool DirectoryExists(const std::string& path);
// The whole content of a regular file. Anything else (a folder, a FIFO, a device, a
// socket) is refused without waiting on it: "Cannot open file %s", followed for those by
// a second line "Not a regular file.".
std::string ReadFileBytes(const std::string& path);


// Writes a fresh file next to the target, flushes it, then puts it in place of the old
// one (keeping the old file's permissions). A failure raises "Cannot create file %s"
// and leaves the old file untouched.
void SaveFileBytes(const std::string& path, std::string_view bytes);

// The path with its extension (the file name's part from its last dot) replaced by ".bak".
std::string BackupPathFor(const std::string& path);
// Keeps the current content of path in backupPath, replacing an older backup, while path
// stays in place until the next save replaces it. Failures are silent.
void MakeBackup(const std::string& path, const std::string& backupPath);

bool DeleteFileIfExists(const std::string& path);   // true when no file is left there
// Creates an empty file only if none exists (the create-new reservation); false otherwise.
bool CreateNewFile(const std::string& path);
// Creates the folder with any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& folder);
// The system's temporary folder, ending with the platform separator.
std::string SystemTempFolder();
// The platform's path separator: '/' on POSIX, '\\' on Windows.
char PathSeparator();
