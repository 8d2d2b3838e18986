/*
 * Converts between file bytes, lists of lines and the editor's LF-joined text. Reading cuts the
 * bytes at the first NUL, then walks the lines with a break finder that only moves forward;
 * writing an editor text uses the same finder but keeps a last empty line, which the line walk
 * would drop.
 */
#include "util/TextFile.h"

#include "util/StrUtils.h"

#include <cstring>

namespace {

// Finds line breaks quickly: memchr for each kind of break byte, remembered between calls.
class TBreakFinder {
public:
    explicit TBreakFinder(std::string_view text) : FText(text), FCr(Find('\r', 0)), FLf(Find('\n', 0)) {}
    // Position of the next CR or LF at or after from; size() when there is none.
    size_t Next(size_t from)
    {
        // A remembered position is searched anew only once from has passed it, so from must never
        // decrease between calls; in return the whole text is scanned about once per kind of
        // break.
        if (FCr < from) FCr = Find('\r', from);
        if (FLf < from) FLf = Find('\n', from);
        return FCr < FLf ? FCr : FLf;
    }

private:
    size_t Find(char c, size_t from) const
    {
        // An empty view may have no storage at all, and memchr must not see its null pointer.
        if (from >= FText.size()) return FText.size();
        const void* hit = std::memchr(FText.data() + from, c, FText.size() - from);
        return hit ? static_cast<size_t>(static_cast<const char*>(hit) - FText.data()) : FText.size();
    }
    // Must stay declared before the two positions, whose initialisers already search it.
    std::string_view FText;
    size_t FCr, FLf;
};

// Calls onLine for every line of text; a break at the very end adds no empty line.
template <typename F>
void ForEachLine(std::string_view text, F onLine)
{
    TBreakFinder breaks(text);
    size_t start = 0;
    const size_t n = text.size();
    while (start < n) {
        size_t end = breaks.Next(start);
        onLine(text.substr(start, end - start));
        // CR LF counts as one break: "a\r\nb\n\nc" gives "a", "b", "" and "c".
        if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> SplitTextLines(std::string_view text)
{
    std::vector<std::string> lines;
    ForEachLine(UpToNul(text), [&](std::string_view line) { lines.emplace_back(line); });
    return lines;
}

std::string JoinTextLines(const std::vector<std::string>& lines)
{
    size_t size = 0;
    for (const auto& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

void FileBytesToEditorTextPieces(std::string_view bytes, bool& noLines, size_t pieceSize,
                                 const std::function<void(std::string_view)>& sink)
{
    bytes = UpToNul(bytes);
    noLines = bytes.empty();
    std::string piece;
    piece.reserve(pieceSize);
    const auto put = [&](std::string_view text) {
        // A piece that is exactly full waits for more text or the final call. With pieceSize 4,
        // "ab\ncdef" arrives as "ab\nc" and "def". A pieceSize of 0 would never end this loop.
        while (piece.size() + text.size() > pieceSize) {
            const size_t room = pieceSize - piece.size();
            piece.append(text.substr(0, room));
            text.remove_prefix(room);
            // The view is valid only during the call, as the buffer is then reused.
            sink(piece);
            piece.clear();
        }
        piece.append(text);
    };
    bool first = true;
    ForEachLine(bytes, [&](std::string_view line) {
        // The break goes before each line but the first, so none follows the last.
        if (!first) put("\n");
        first = false;
        put(line);
    });
    if (!piece.empty()) sink(piece);
}

std::string FileBytesToEditorText(std::string_view bytes, bool& noLines)
{
    std::string text;
    text.reserve(UpToNul(bytes).size());
    FileBytesToEditorTextPieces(bytes, noLines, 1 << 16, [&](std::string_view piece) { text.append(piece); });
    return text;
}

std::string EditorTextToFileBytes(std::string_view text, bool noLines)
{
    std::string bytes;
    EditorTextToFileBytes(text, noLines, bytes);
    return bytes;
}

void EditorTextToFileBytes(std::string_view text, bool noLines, std::string& bytes)
{
    // The text must not be a view into bytes, which is emptied before the text is read.
    bytes.clear();
    if (noLines && text.empty()) return;
    bytes.reserve(text.size() + text.size() / 16 + 2);
    TBreakFinder breaks(text);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        size_t end = breaks.Next(i);
        bytes.append(text.substr(i, end - i));
        if (end == n) break;
        bytes += "\r\n";
        if (text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
        i = end + 1;
    }
    // An editor text ending in a break has one more, empty line: "a\n" becomes "a\r\n\r\n".
    bytes += "\r\n"; // the last line, even when empty
}

std::uint64_t BytesNotShown(std::uint64_t fileSize, std::string_view bytes)
{
    const std::uint64_t shown = UpToNul(bytes).size();
    // The comparison keeps the unsigned difference from wrapping if fileSize is smaller than the
    // text read.
    return fileSize > shown ? fileSize - shown : 0;
}
