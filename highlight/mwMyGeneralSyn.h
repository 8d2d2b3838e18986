#pragma once
// TmwMyGeneralSyn: a configurable tokenizer for the editor. It cuts a line into comments,
// identifiers, keywords, numbers, blanks, strings and symbols; which comment syntaxes it
// knows is set with Comments, its keywords come from KeyWords.
#include "highlight/KeywordList.h"
#include "highlight/mwCustomHighLighter.h"
#include "highlight/mwHighLightAttributes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

enum TTokenKind : std::uint8_t {
    tokComment = 0,
    tokIdentifier = 1,
    tokKeyword = 2,
    tokLineEnd = 3,
    tokNumber = 4,
    tokSpace = 5,
    tokString = 6,
    tokSymbol = 7,
    tokOther = 8,
};
inline constexpr int kTokenKindCount = 9;

// The comment open at a line's start. Any value other than 1, 2 and 3 scans as ocNone.
enum TOpenComment : std::uint8_t {
    ocParenStar = 1,  // "(*" ... "*)"
    ocBrace = 2,      // "{" ... "}"
    ocSlashStar = 3,  // "/*" ... "*/"
    ocNone = 4,
};

enum TCommentStyle : std::uint8_t { csAnsiStyle, csPasStyle, csCStyle, csAsmStyle, csBasStyle };

// A set of TCommentStyle, member n in bit n.
class CommentStyles {
public:
    constexpr CommentStyles() = default;
    constexpr CommentStyles(std::initializer_list<TCommentStyle> styles)
    {
        for (const auto s : styles) FBits = static_cast<std::uint8_t>(FBits | (1u << s));
    }
    static constexpr CommentStyles FromBits(std::uint8_t bits) { CommentStyles c; c.FBits = bits & 0x1F; return c; }
    constexpr std::uint8_t Bits() const { return FBits; }
    constexpr bool Has(TCommentStyle s) const { return (FBits & (1u << s)) != 0; }
    friend constexpr bool operator==(CommentStyles, CommentStyles) = default;

private:
    std::uint8_t FBits = 0;
};

class TmwMyGeneralSyn : public TmwCustomHighLighter {
public:
    TmwMyGeneralSyn();
    ~TmwMyGeneralSyn() override;

    TCharSet WordCharacters() const override { return TmwCustomHighLighter::WordCharacters(); }
    std::string LanguageTitle() const override;
    int AttributeCount() const override;
    TmwHighLightAttributes* AttributeAt(int index) override;
    bool AtLineEnd() const override;
    std::intptr_t CurrentRange() const override;
    std::string TokenText() const override;
    int TokenStart() const override;
    void NextToken() override;
    void StartLine(const char* text) override;
    void RestoreRange(std::intptr_t value) override;
    void ClearRange() override;

    TTokenKind CurrentTokenKind() const { return CurrentKind; }
    bool MatchesKeyword(std::string_view text) const;

    // The attribute a token of the kind is painted with; null for tokLineEnd.
    TmwHighLightAttributes* AttributeForKind(TTokenKind kind);

    bool CaseInsensitive() const { return FCaseInsensitive; }
    void SetCaseInsensitive(bool value) { FCaseInsensitive = value; }
    CommentStyles Comments() const { return FComments; }
    void SetComments(CommentStyles value);
    // The keyword list itself; changing it directly repaints nothing.
    TKeywordList& KeyWords() { return FKeyWords; }
    const TKeywordList& KeyWords() const { return FKeyWords; }
    // Under CaseInsensitive the given lines are first upper-cased in place; then they
    // replace the keyword list and the editors are repainted.
    void SetKeyWords(std::vector<std::string>& lines);

    TmwHighLightAttributes& CommentAttri() { return FCommentAttri; }
    TmwHighLightAttributes& IdentifierAttri() { return FIdentifierAttri; }
    TmwHighLightAttributes& KeyAttri() { return FKeyAttri; }
    TmwHighLightAttributes& NumberAttri() { return FNumberAttri; }
    TmwHighLightAttributes& SpaceAttri() { return FSpaceAttri; }
    TmwHighLightAttributes& StringAttri() { return FStringAttri; }
    TmwHighLightAttributes& SymbolAttri() { return FSymbolAttri; }

private:
    using TScanProc = void (TmwMyGeneralSyn::*)();
    using TScanTable = std::array<TScanProc, 256>;
    static constexpr TScanTable BuildCharScanners();
    static const TScanTable CharScanners;

    char At(int pos) const { return LineText[pos]; }
    void LineEndProc();
    void SpaceProc();
    void LineFeedProc();
    void CarriageReturnProc();
    void StringProc();
    void CharCodeProc();
    void HexProc();
    void NumberProc();
    void IdentProc();
    void RoundOpenProc();
    void SlashProc();
    void SemicolonProc();
    void BraceOpenProc();
    void OtherProc();
    void ContinueComment();
    // Runs ScanPos to the end of the open comment's closing delimiter (the comment then
    // closes) or to the line's end, a CR or an LF (the comment stays open).
    void CommentBody();

    // Attributes first: the keyword list and the attributes exist before anything else.
    TKeywordList FKeyWords;
    TmwHighLightAttributes FCommentAttri;
    TmwHighLightAttributes FIdentifierAttri;
    TmwHighLightAttributes FKeyAttri;
    TmwHighLightAttributes FNumberAttri;
    TmwHighLightAttributes FSpaceAttri;
    TmwHighLightAttributes FStringAttri;
    TmwHighLightAttributes FSymbolAttri;
    std::array<TmwHighLightAttributes*, kTokenKindCount> FKindAttri{};

    std::uint8_t OpenComment = ocNone;
    const char* LineText = "";
    int ScanPos = 0;
    int TokenBegin = 0;
    TTokenKind CurrentKind = tokLineEnd;
    CommentStyles FComments;
    bool FCaseInsensitive = false;
};
