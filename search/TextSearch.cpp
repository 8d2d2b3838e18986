#include "search/TextSearch.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define QUILLRUN_SEARCH_SSE2 1
#endif

namespace {

// UpperAscii looked up in a table: the compare loop below runs for every candidate.
constexpr std::array<unsigned char, 256> MakeUpperTable()
{
    std::array<unsigned char, 256> table {};
    for (int c = 0; c < 256; ++c)
        table[static_cast<size_t>(c)] = static_cast<unsigned char>(UpperAscii(static_cast<char>(c)));
    return table;
}

constexpr auto Upper = MakeUpperTable();

// Whether the m bytes at s, upper-cased, equal the upper-cased pattern.
bool EqualsUpperCased(const char* s, const char* pattern, size_t m)
{
    for (size_t k = 0; k < m; ++k)
        if (Upper[static_cast<unsigned char>(s[k])] != static_cast<unsigned char>(pattern[k])) return false;
    return true;
}

} // namespace

#ifdef QUILLRUN_SEARCH_SSE2

namespace {

// Sixteen start positions at a time: a byte matches a pattern byte that is a letter when
// (byte | 0x20) is the letter's lower-case form, so one compare covers both cases; other
// pattern bytes compare exactly.
class TFoldedBytes16 {
public:
    explicit TFoldedBytes16(unsigned char upper)
    {
        const char lower = LowerAscii(static_cast<char>(upper));
        const bool letter = static_cast<unsigned char>(lower) != upper;
        FFold = _mm_set1_epi8(static_cast<char>(letter ? 0x20 : 0));
        FTarget = _mm_set1_epi8(lower);
    }
    __m128i Matches(const char* at) const
    {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_cmpeq_epi8(_mm_or_si128(bytes, FFold), FTarget);
    }

private:
    __m128i FFold;
    __m128i FTarget;
};

} // namespace

size_t FindUpperCased(std::string_view line, std::string_view upperPattern)
{
    const size_t m = upperPattern.size();
    const size_t n = line.size();
    if (m == 0 || n < m) return 0;
    const char* const data = line.data();
    const char* const pattern = upperPattern.data();
    const size_t last = n - m; // last possible start
    // Candidates match the pattern's first two bytes (one when it has one); each is then
    // checked with a folded compare, without copying the line.
    const TFoldedBytes16 firstByte(static_cast<unsigned char>(pattern[0]));
    const TFoldedBytes16 secondByte(static_cast<unsigned char>(m > 1 ? pattern[1] : 0));
    const auto candidates = [&](size_t i) {
        __m128i both = firstByte.Matches(data + i);
        if (m > 1) both = _mm_and_si128(both, secondByte.Matches(data + i + 1));
        return static_cast<unsigned>(_mm_movemask_epi8(both));
    };
    const auto check = [&](size_t i, unsigned mask) -> size_t {
        for (; mask; mask &= mask - 1) {
            const size_t at = i + static_cast<size_t>(std::countr_zero(mask));
            if (at > last) return 0;
            if (EqualsUpperCased(data + at, pattern, m)) return at + 1;
        }
        return 0;
    };
    // A block reads 17 bytes: 16 starts and the byte after the last one.
    if (n < 17) {
        for (size_t i = 0; i <= last; ++i)
            if (EqualsUpperCased(data + i, pattern, m)) return i + 1;
        return 0;
    }
    size_t i = 0;
    for (; i + 17 <= n && i <= last; i += 16)
        if (const size_t found = check(i, candidates(i))) return found;
    if (i > last) return 0;
    // The rest in one block that ends at the line's end, the starts already seen masked off;
    // a one-byte pattern can still start on the last byte, which no block covers.
    const size_t tail = n - 17;
    if (const size_t found = check(tail, candidates(tail) & (~0u << (i - tail)))) return found;
    return m == 1 && EqualsUpperCased(data + last, pattern, m) ? last + 1 : 0;
}

#else

// Without SSE2: eight start positions at a time in a 64-bit word.
namespace {

constexpr std::uint64_t Broadcast(unsigned char c) { return 0x0101010101010101ULL * c; }

// The word scan below reads the lowest flag as the earliest byte.
static_assert(std::endian::native == std::endian::little, "the word scan assumes a little-endian machine");

// Flags the top bit of every byte of a word that upper-cases to the given byte. A byte b
// upper-cases to a letter exactly when (b | 0x20) is the letter's lower-case form, so one
// compare covers both cases. A flag may also stand just above a true one (the borrow of
// the zero-byte test); callers check every flagged position.
class TFoldedByte {
public:
    explicit TFoldedByte(unsigned char upper)
    {
        const auto lower = static_cast<unsigned char>(LowerAscii(static_cast<char>(upper)));
        const bool letter = lower != upper;
        FFold = letter ? Broadcast(0x20) : 0;
        FTarget = Broadcast(lower);
    }
    std::uint64_t Flags(std::uint64_t word) const
    {
        const std::uint64_t v = (word | FFold) ^ FTarget; // a zero byte where the byte matches
        return (v - Broadcast(0x01)) & ~v & Broadcast(0x80);
    }

private:
    std::uint64_t FFold;
    std::uint64_t FTarget;
};

// Index of the byte (in memory order) of the lowest flagged top bit.
size_t FirstFlaggedByte(std::uint64_t flags) { return static_cast<size_t>(std::countr_zero(flags)) / 8; }

} // namespace

size_t FindUpperCased(std::string_view line, std::string_view upperPattern)
{
    const size_t m = upperPattern.size();
    if (m == 0 || line.size() < m) return 0;
    const char* const data = line.data();
    const size_t last = line.size() - m; // last possible start
    // Eight start positions are tested at a time on the pattern's first two bytes; each
    // flagged position is then checked with a folded compare, without copying the line.
    const TFoldedByte firstByte(static_cast<unsigned char>(upperPattern[0]));
    const TFoldedByte secondByte(m > 1 ? static_cast<unsigned char>(upperPattern[1]) : 0);
    size_t i = 0;
    for (; i + 9 <= line.size() && i <= last; i += 8) {
        std::uint64_t here;
        std::uint64_t next;
        std::memcpy(&here, data + i, 8);
        std::memcpy(&next, data + i + 1, 8);
        std::uint64_t flags = firstByte.Flags(here) & (m > 1 ? secondByte.Flags(next) : ~std::uint64_t {0});
        for (; flags; flags &= flags - 1) {
            const size_t at = i + FirstFlaggedByte(flags);
            if (at > last) return 0;
            if (EqualsUpperCased(data + at, upperPattern.data(), m)) return at + 1;
        }
    }
    for (; i <= last; ++i)
        if (EqualsUpperCased(data + i, upperPattern.data(), m)) return i + 1;
    return 0;
}

#endif

std::optional<TSearchMatch> FindTextInLines(const TLineSource& lines, std::string_view text,
                                            int startColumn, int startLine)
{
    if (text.empty()) return std::nullopt;
    const int count = lines.LineCount();
    if (startLine > count - 1) return std::nullopt;
    const std::string pattern = UpperCaseAscii(text);
    for (int i = startLine < 0 ? 0 : startLine; i < count; ++i) {
        const size_t p = FindUpperCased(lines.Line(i), pattern);
        if (p == 0) continue;
        // On the start line only the first occurrence is looked at: left of the start
        // column, the whole line counts as holding none.
        if (i == startLine && static_cast<long long>(p) < startColumn) continue;
        return TSearchMatch {i, static_cast<int>(p), static_cast<int>(text.size())};
    }
    return std::nullopt;
}

std::optional<TSearchMatch> FindTextBackInLines(const TLineSource& lines, std::string_view text,
                                                int startColumn, int startLine)
{
    if (text.empty() || startLine < 0) return std::nullopt;
    const int count = lines.LineCount();
    const std::string pattern = UpperCaseAscii(text);
    const bool limited = startLine <= count - 1;
    for (int i = limited ? startLine : count - 1; i >= 0; --i) {
        const std::string_view line = lines.Line(i);
        // The last occurrence: each search goes on one byte after the previous start, so
        // overlapping occurrences are seen too.
        size_t last = 0;
        for (size_t from = 0, p; from < line.size() && (p = FindUpperCased(line.substr(from), pattern)) != 0;) {
            last = from + p;
            from = last;
        }
        if (last == 0) continue;
        // On the start line only the last occurrence is looked at: reaching the start column
        // or beyond, the whole line counts as holding none.
        if (limited && i == startLine && static_cast<long long>(last + text.size()) > startColumn) continue;
        return TSearchMatch {i, static_cast<int>(last), static_cast<int>(text.size())};
    }
    return std::nullopt;
}
