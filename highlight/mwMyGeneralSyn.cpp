/*
 * Cuts a line into tokens, one per NextToken call, by using the character at ScanPos to pick a
 * scanner from a 256-entry table. The scanner sets CurrentKind and leaves ScanPos behind the
 * token, so TokenBegin and ScanPos bound its text. OpenComment is the scanning state carried from
 * line to line: while it names an open comment, ContinueComment runs instead of the table.
 * RestoreRange or ClearRange must come before StartLine, because StartLine already scans the first
 * token.
 */
#include "highlight/mwMyGeneralSyn.h"

#include "util/StrUtils.h"

namespace {

// True for "0".."9", "A".."Z", "_" and "a".."z"; characters 128 to 255 are not identifier characters.
constexpr std::array<bool, 256> BuildIdentifierCharTable()
{
    std::array<bool, 256> table{};
    for (int c = '0'; c <= '9'; ++c) table[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = true;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = true;
    table['_'] = true;
    return table;
}
constexpr std::array<bool, 256> IdentifierCharTable = BuildIdentifierCharTable();

// The cast keeps characters from 128 up from becoming negative indexes where char is signed.
bool IsIdentChar(char c) { return IdentifierCharTable[static_cast<unsigned char>(c)]; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// The characters of a run of blanks: control characters other than NUL, LF and CR, and the blank.
constexpr bool IsSpace(char c) { return IsBlankOrControl(c) && c != '\0' && c != '\n' && c != '\r'; }

} // namespace

constexpr TmwMyGeneralSyn::TScanTable TmwMyGeneralSyn::BuildCharScanners()
{
    TScanTable table{};
    // The fill comes first and the lines below overwrite it, so no entry stays null and NextToken
    // can call through the table unchecked.
    for (auto& proc : table) proc = &TmwMyGeneralSyn::OtherProc;
    table[0] = &TmwMyGeneralSyn::LineEndProc;
    for (int c = 1; c < 256; ++c)
        if (IsSpace(static_cast<char>(c))) table[c] = &TmwMyGeneralSyn::SpaceProc;
    table[10] = &TmwMyGeneralSyn::LineFeedProc;
    table[13] = &TmwMyGeneralSyn::CarriageReturnProc;
    table['"'] = &TmwMyGeneralSyn::StringProc;
    table['\''] = &TmwMyGeneralSyn::StringProc;
    table['#'] = &TmwMyGeneralSyn::CharCodeProc;
    table['$'] = &TmwMyGeneralSyn::HexProc;
    table['('] = &TmwMyGeneralSyn::RoundOpenProc;
    table['/'] = &TmwMyGeneralSyn::SlashProc;
    for (int c = '0'; c <= '9'; ++c) table[c] = &TmwMyGeneralSyn::NumberProc;
    table[';'] = &TmwMyGeneralSyn::SemicolonProc;
    for (int c = 'A'; c <= 'Z'; ++c) table[c] = &TmwMyGeneralSyn::IdentProc;
    for (int c = 'a'; c <= 'z'; ++c) table[c] = &TmwMyGeneralSyn::IdentProc;
    table['_'] = &TmwMyGeneralSyn::IdentProc;
    table['{'] = &TmwMyGeneralSyn::BraceOpenProc;
    return table;
}

// Built at compile time: shared by every instance and never changed.
constinit const TmwMyGeneralSyn::TScanTable TmwMyGeneralSyn::CharScanners = TmwMyGeneralSyn::BuildCharScanners();

TmwMyGeneralSyn::TmwMyGeneralSyn()
    : FCommentAttri("comment", fsItalic),
      FIdentifierAttri("identifier"),
      FKeyAttri("reserved word", fsBold),
      FNumberAttri("number"),
      FSpaceAttri("space"),
      FStringAttri("string"),
      FSymbolAttri("symbol")
{
    // Indexed by TTokenKind, so the order must follow that enum: the null stands at tokLineEnd
    // (3), and tokOther (8) shares the symbol attribute with tokSymbol (7).
    FKindAttri = {&FCommentAttri, &FIdentifierAttri, &FKeyAttri, nullptr, &FNumberAttri,
                  &FSpaceAttri, &FStringAttri, &FSymbolAttri, &FSymbolAttri};
    for (int i = 0; i < AttributeCount(); ++i)
        AttributeAt(i)->AddChangeHandler([this](TmwHighLightAttributes&) { RepaintEditors(); });
}

TmwMyGeneralSyn::~TmwMyGeneralSyn() = default;

std::string TmwMyGeneralSyn::LanguageTitle() const
{
    return "General";
}

int TmwMyGeneralSyn::AttributeCount() const
{
    return 7;
}

TmwHighLightAttributes* TmwMyGeneralSyn::AttributeAt(int index)
{
    // This order is not that of TTokenKind: index 2 is the number attribute here, while kind 2 is
    // a keyword. Look up a token's attribute with AttributeForKind.
    switch (index) {
    case 0: return &FCommentAttri;
    case 1: return &FIdentifierAttri;
    case 2: return &FNumberAttri;
    case 3: return &FKeyAttri;
    case 4: return &FSpaceAttri;
    case 5: return &FStringAttri;
    case 6: return &FSymbolAttri;
    default: return nullptr;
    }
}

TmwHighLightAttributes* TmwMyGeneralSyn::AttributeForKind(TTokenKind kind)
{
    return kind < kTokenKindCount ? FKindAttri[kind] : nullptr;
}

bool TmwMyGeneralSyn::AtLineEnd() const
{
    return CurrentKind == tokLineEnd;
}

std::intptr_t TmwMyGeneralSyn::CurrentRange() const
{
    return static_cast<std::intptr_t>(OpenComment);
}

std::string TmwMyGeneralSyn::TokenText() const
{
    return std::string(LineText + TokenBegin, static_cast<size_t>(ScanPos - TokenBegin));
}

int TmwMyGeneralSyn::TokenStart() const
{
    return TokenBegin;
}

void TmwMyGeneralSyn::StartLine(const char* text)
{
    // Null scans as an empty line, so the scanners can read LineText without a check.
    LineText = text ? text : "";
    ScanPos = 0;
    NextToken();
}

void TmwMyGeneralSyn::RestoreRange(std::intptr_t value)
{
    OpenComment = static_cast<std::uint8_t>(value & 0xFF);
}

void TmwMyGeneralSyn::ClearRange()
{
    OpenComment = ocNone;
}

void TmwMyGeneralSyn::SetComments(CommentStyles value)
{
    FComments = value;
    RepaintEditors();
}

void TmwMyGeneralSyn::SetKeyWords(std::vector<std::string>& lines)
{
    if (FCaseInsensitive)
        for (auto& line : lines) line = UpperCaseAscii(line);
    FKeyWords.Assign(lines);
    RepaintEditors();
}

bool TmwMyGeneralSyn::MatchesKeyword(std::string_view text) const
{
    if (!FCaseInsensitive) {
        int index = 0;
        // Find ignores case, so the entry it returns must also match exactly: with "BEGIN" in the
        // list, "begin" is found but rejected.
        return FKeyWords.Find(text, index) && FKeyWords[index] == text;
    }
    // This search compares bytes and needs entries that are all upper case, as SetKeyWords stores
    // them while FCaseInsensitive is set. An entry "Begin" would never equal "BEGIN", and mixed
    // case can also break the byte order that the halving depends on.
    const std::string upper = UpperCaseAscii(text);
    int low = 0;
    int high = FKeyWords.Count() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        const int c = FKeyWords[middle].compare(upper);
        if (c == 0) return true;
        if (c < 0) low = middle + 1;
        else high = middle - 1;
    }
    return false;
}

void TmwMyGeneralSyn::NextToken()
{
    TokenBegin = ScanPos;
    if (OpenComment == ocParenStar || OpenComment == ocBrace || OpenComment == ocSlashStar)
        ContinueComment();
    else
        (this->*CharScanners[static_cast<unsigned char>(LineText[ScanPos])])();
}

void TmwMyGeneralSyn::ContinueComment()
{
    // Line ends must be caught before CommentBody, which returns at them without moving: the NUL
    // would otherwise give empty comment tokens for ever and AtLineEnd would never become true.
    switch (At(ScanPos)) {
    case '\0': LineEndProc(); return;
    case '\n': LineFeedProc(); return;
    case '\r': CarriageReturnProc(); return;
    default:
        CurrentKind = tokComment;
        CommentBody();
    }
}

void TmwMyGeneralSyn::CommentBody()
{
    for (;;) {
        const char c = At(ScanPos);
        if (c == '\0' || c == '\r' || c == '\n') return;
        switch (OpenComment) {
        case ocParenStar:
            // Looking one character ahead stays inside the text: c is not NUL here, so the next
            // position holds the terminator at worst.
            if (c == '*' && At(ScanPos + 1) == ')') {
                ScanPos += 2;
                OpenComment = ocNone;
                return;
            }
            break;
        case ocBrace:
            if (c == '}') {
                ++ScanPos;
                OpenComment = ocNone;
                return;
            }
            break;
        default: // ocSlashStar
            if (c == '*' && At(ScanPos + 1) == '/') {
                ScanPos += 2;
                OpenComment = ocNone;
                return;
            }
        }
        ++ScanPos;
    }
}

void TmwMyGeneralSyn::LineEndProc()
{
    // ScanPos stays on the NUL, so calling NextToken again gives the same empty token.
    CurrentKind = tokLineEnd;
}

void TmwMyGeneralSyn::SpaceProc()
{
    ++ScanPos;
    while (IsSpace(At(ScanPos))) ++ScanPos;
    CurrentKind = tokSpace;
}

void TmwMyGeneralSyn::LineFeedProc()
{
    // A line feed inside the text is a blank token of its own; AtLineEnd turns true only at the
    // NUL.
    ++ScanPos;
    CurrentKind = tokSpace;
}

void TmwMyGeneralSyn::CarriageReturnProc()
{
    ++ScanPos;
    if (At(ScanPos) == '\n') ++ScanPos;
    CurrentKind = tokSpace;
}

void TmwMyGeneralSyn::StringProc()
{
    // The third character is read only when the second is a quote, so the look-ahead cannot pass
    // the NUL. For two quotes alone, the second closes an empty string.
    const char quote = At(ScanPos);
    // A tripled quote: the third one opens the string.
    if (At(ScanPos + 1) == quote && At(ScanPos + 2) == quote) ScanPos += 2;
    ++ScanPos;
    while (At(ScanPos) != '\0' && At(ScanPos) != quote) ++ScanPos;
    // An unclosed string stops at the NUL, which must not be stepped over. CR and LF do not stop
    // it, and nothing about it is carried to the next line.
    if (At(ScanPos) == quote) ++ScanPos;
    CurrentKind = tokString;
}

void TmwMyGeneralSyn::CharCodeProc()
{
    // Digits are optional: "#13" is one string token, and so is a lone "#".
    ++ScanPos;
    while (IsDigit(At(ScanPos))) ++ScanPos;
    CurrentKind = tokString;
}

void TmwMyGeneralSyn::HexProc()
{
    // Stops at the first character that is no hex digit: "$FFg" gives the number "$FF", then "g"
    // as a word.
    ++ScanPos;
    while (IsHexDigit(At(ScanPos))) ++ScanPos;
    CurrentKind = tokNumber;
}

void TmwMyGeneralSyn::NumberProc()
{
    ++ScanPos;
    // Digits, "e", "E" and single dots are taken in any order, so "1.5e3" and "1.2.3" are one
    // token each. A sign is not taken: "1e+5" splits into "1e", "+" and "5".
    for (;;) {
        const char c = At(ScanPos);
        if (c == '.') {
            if (At(ScanPos + 1) == '.') break; // "1..10": a range, not a fraction
        } else if (!IsDigit(c) && c != 'e' && c != 'E') {
            break;
        }
        ++ScanPos;
    }
    CurrentKind = tokNumber;
}

void TmwMyGeneralSyn::IdentProc()
{
    ++ScanPos;
    while (IsIdentChar(At(ScanPos))) ++ScanPos;
    const std::string_view text(LineText + TokenBegin, static_cast<size_t>(ScanPos - TokenBegin));
    CurrentKind = MatchesKeyword(text) ? tokKeyword : tokIdentifier;
}

void TmwMyGeneralSyn::RoundOpenProc()
{
    ++ScanPos;
    CurrentKind = tokSymbol;
    // Without csAnsiStyle the bracket stands alone, and a following "*" or "." becomes the next
    // token. With it, "(." is a single symbol.
    if (!FComments.Has(csAnsiStyle)) return;
    if (At(ScanPos) == '*') {
        ++ScanPos;
        OpenComment = ocParenStar;
        CurrentKind = tokComment;
        CommentBody();
    } else if (At(ScanPos) == '.') {
        ++ScanPos;
    }
}

void TmwMyGeneralSyn::SlashProc()
{
    const char next = At(ScanPos + 1);
    if (next == '*' && FComments.Has(csCStyle)) {
        ScanPos += 2;
        OpenComment = ocSlashStar;
        CurrentKind = tokComment;
        CommentBody();
    } else if (next == '/') {
        // This form does not depend on FComments. OpenComment is left alone, so the comment ends
        // with its line.
        ScanPos += 2;
        while (At(ScanPos) != '\0' && At(ScanPos) != '\r' && At(ScanPos) != '\n') ++ScanPos;
        CurrentKind = tokComment;
    } else {
        ++ScanPos;
        CurrentKind = tokSymbol;
    }
}

void TmwMyGeneralSyn::SemicolonProc()
{
    ++ScanPos;
    // Either style turns the rest of the text into a comment, up to the NUL and across any CR or
    // LF, where a "//" comment would stop.
    if (FComments.Has(csAsmStyle) || FComments.Has(csBasStyle)) {
        while (At(ScanPos) != '\0') ++ScanPos;
        // The table is used only when no comment is open, so this merely turns a stray restored
        // value such as 7 into ocNone, which CurrentRange then reports.
        OpenComment = ocNone;
        CurrentKind = tokComment;
    } else {
        CurrentKind = tokSymbol;
    }
}

void TmwMyGeneralSyn::BraceOpenProc()
{
    ++ScanPos;
    if (FComments.Has(csPasStyle)) {
        // Must be set before CommentBody, which picks the closing delimiter by it. If the line
        // ends first, the value stays and the next line continues the comment.
        OpenComment = ocBrace;
        CurrentKind = tokComment;
        CommentBody();
    } else {
        CurrentKind = tokSymbol;
    }
}

void TmwMyGeneralSyn::OtherProc()
{
    // One character per token: "<=" comes out as two, both painted with the symbol attribute.
    ++ScanPos;
    CurrentKind = tokOther;
}
