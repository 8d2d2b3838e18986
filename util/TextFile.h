#pragma once
// Text files of the program: bytes split into lines at CR LF, a lone CR or a lone LF,
// the first NUL ending the text, and every line written back followed by CR LF.
// Bytes are never transcoded.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The longest text the code editor takes, in bytes. Its positions are 32-bit (Scintilla
// without its large-document mode holds less than 2 GiB), it keeps a style byte for every
// text byte, and while a file is opened its bytes are held once more: 1 GiB of text already
// takes about 3 GiB of memory at that moment. A longer text is refused, not cut.
constexpr std::uint64_t MaxEditorTextBytes = std::uint64_t(1) << 30;

// Lines of a text: a line break at the very end adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
// Every line followed by CR LF, the last one included.
std::string JoinTextLines(const std::vector<std::string>& lines);

// The editor keeps its lines joined by LF with no break after the last line.
// noLines reports a text of zero lines (an empty file), which differs from one empty line.
std::string FileBytesToEditorText(std::string_view bytes, bool& noLines);
// The same text handed to sink in consecutive pieces of at most pieceSize bytes (pieceSize
// at least 1), so that a large file needs no second copy of its whole text.
void FileBytesToEditorTextPieces(std::string_view bytes, bool& noLines, size_t pieceSize,
                                 const std::function<void(std::string_view)>& sink);
// The bytes written for an editor text: every line followed by CR LF; nothing for zero lines.
std::string EditorTextToFileBytes(std::string_view text, bool noLines);
// The same into bytes, whose content it replaces while its room is kept (a buffer used again).
void EditorTextToFileBytes(std::string_view text, bool noLines, std::string& bytes);

// The bytes of a file of fileSize that its text does not show, given bytes read from its
// start: everything from the first NUL on (what was read may stop at that NUL); 0 when the
// text is the whole file.
std::uint64_t BytesNotShown(std::uint64_t fileSize, std::string_view bytes);
