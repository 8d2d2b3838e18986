#pragma once
// File operations of the program behind one seam: FileSystemPosix.cpp and
// FileSystemWin32.cpp implement them. Errors raise EQuillrunError with the user's message.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Content handed to a writer piece by piece, in order: pieces(put) calls put with each piece
// and stops as soon as put returns false (the write failed), returning that; true when every
// piece was taken. Content too large for one string is saved so, a block at a time.
using TBytePieces = std::function<bool(const std::function<bool(std::string_view)>& put)>;
// The pieces of bytes held in one string (it must outlive them).
TBytePieces OnePiece(std::string_view bytes);

bool FileExists(const std::string& path);          // a file (not a folder) is there
bool DirectoryExists(const std::string& path);
// Reads a regular file from its start in blocks: take gets the file's size (as it was when
// opened) and each block in turn, until it returns false or the file ends. Anything else (a
// folder, a FIFO, a device, a socket) is refused without waiting on it. Failures raise
// "Cannot open file %s" with the reason as a second line ("Not a regular file." for those).
void ReadFileBlocks(const std::string& path, const std::function<bool(std::uint64_t fileSize, std::string_view block)>& take);
// The whole content of a regular file (read with ReadFileBlocks).
std::string ReadFileBytes(const std::string& path);

// A text file as the editor shows it: the text ends at the first NUL byte.
struct TShownText {
    std::string bytes;          // the file's bytes before its first NUL (all of them when it has none)
    std::uint64_t fileSize = 0; // the whole file's size: bytes.size() less than it means bytes not shown
};
// Reads the file's bytes up to its first NUL and nothing after it, so that a large file that
// shows little (a sparse or binary file) costs no more memory or time than what is shown.
// A text longer than maxBytes is refused whole, before any of it is kept: "Cannot open file
// %s" and a second line saying it is too large to edit. Other failures as ReadFileBlocks.
TShownText ReadShownText(const std::string& path, std::uint64_t maxBytes);

// Saves bytes as the content of the file at path (a symbolic link: of the file it points
// to, created when missing), keeping the file's permissions, owner, group and other names.
// Where a new file can carry all of that, it is written next to the old one, flushed and
// renamed over it; otherwise (hard links, a folder the user cannot write, a file of another
// user) the file is written in place after its old content was put somewhere safe: the
// backup, else a private copy removed after success. Extended attributes (user.* and the
// security labels) go with the content: copied to the new file, or, where that is not
// allowed, the file is written in place. With backupPath (not the file itself) the old
// content is kept there, replacing an older backup. A folder, a FIFO or device, or a file
// marked read-only is refused. A failure raises "Cannot create file %s" with the reason as
// a second line (no space left, a read-only file system, a missing folder, no permission)
// and leaves the old file as it was; if that cannot be restored, a third line names where
// its content is kept.
void SaveFileBytes(const std::string& path, std::string_view bytes, const std::string& backupPath = std::string());
// SaveFileBytes with the content given in pieces.
void SaveFilePieces(const std::string& path, const TBytePieces& pieces, const std::string& backupPath = std::string());
// How a save's failure begins the line that names where the file's old content is kept, when
// a write in place failed and the content could not be put back.
inline constexpr std::string_view kPreviousContentKeptIn = "The previous content is kept in ";

// True when the file name (the path's part after its last separator) holds a dot.
bool HasExtension(const std::string& path);
// A file a save of path left next to it when it was ended before it could rename the file
// into place (a kill, a power cut): named after the file with ".~qr" and eight hexadecimal
// digits behind, a regular file with one name made by this user, and held by no living
// save. A save's private copy of the old content (".~qk") is never one.
struct TLeftSaveFile {
    std::string path;
    std::uint64_t size = 0;
};
// Looks for such files of path (of the file it points to, for a symbolic link). Those that
// hold nothing the file does not hold (no bytes, or bytes the file begins with) are deleted;
// the others hold text that may exist nowhere else and are returned, for the user to decide.
std::vector<TLeftSaveFile> TidyLeftSaveFiles(const std::string& path);
// Deletes such a file, if it still is one nobody holds; true when it is gone.
bool DeleteLeftSaveFile(const TLeftSaveFile& left);

// The path with its extension (the file name's part from its last dot) replaced by ".bak".
std::string BackupPathFor(const std::string& path);
// Keeps the current content of path in backupPath as an independent copy, replacing an older
// backup, while path stays in place. Failures are silent: false when no backup was made.
bool MakeBackup(const std::string& path, const std::string& backupPath);

// Puts bytes at path as a new file renamed over the name: whatever is there (a link too) is
// replaced, never written through, and a failure leaves it unchanged. False on a failure.
// With ownerOnly the new file is readable and writable by its owner alone (mode 0600 on
// POSIX); otherwise a regular file's mode is kept.
bool ReplaceFileBytes(const std::string& path, std::string_view bytes, bool ownerOnly = false);

bool DeleteFileIfExists(const std::string& path);   // true when no file is left there
// Creates an empty file only if none exists (the create-new reservation); false otherwise.
bool CreateNewFile(const std::string& path);
// Creates the folder with any missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& folder);
// The user's folder for state kept between runs, without a trailing separator:
// $XDG_STATE_HOME (when absolute), else ~/.local/state on POSIX; the local application data
// folder on Windows. Empty when none is known.
std::string UserStateFolder();
// The system's temporary folder, ending with the platform separator.
std::string SystemTempFolder();
// The platform's path separator: '/' on POSIX, '\\' on Windows.
char PathSeparator();
// Makes a write past the process's file-size limit fail with an error that a save reports,
// instead of ending the program with a signal (POSIX; nothing to do on Windows). Called once
// at start-up; children get the default again when they are started.
void IgnoreFileSizeSignal();
