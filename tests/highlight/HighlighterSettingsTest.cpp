// Change notifications, repainting of attached editors, and the highlighter's settings
// in a real settings file.
#include "util/IniRegistryStore.h"
#include "highlight/HighlighterSettings.h"
#include "highlight/mwMyGeneralSyn.h"
#include "util/FileSystem.h"
#include "util/TestFolder.h"

#include <gtest/gtest.h>

namespace {

// Counts repaint requests and notes the highlighter's end, so the notifications can be tested
// without a real editor widget.
class CountingEditor : public THighlighterEditor {
public:
    void Repaint() override { ++repaints; }
    void HighLighterDestroyed() override { destroyed = true; }
    int repaints = 0;
    bool destroyed = false;
};

TEST(Attributes, NotifyOnlyRealChanges)
{
    TmwHighLightAttributes attr("string");
    int changes = 0;
    // The handler gets the attribute that changed, and the returned id is the handle for removing
    // it again.
    const int id = attr.AddChangeHandler([&](TmwHighLightAttributes& a) {
        EXPECT_EQ(&a, &attr);
        ++changes;
    });
    // These are the values a new attribute already has, so setting them must not notify.
    attr.SetForeground(clWindowText);
    attr.SetBackground(clWindow);
    attr.SetStyle(0);
    EXPECT_EQ(changes, 0);
    attr.SetForeground(clGreen);
    attr.SetForeground(clGreen);
    attr.SetBackground(clRed);
    attr.SetStyle(fsBold | fsStrikeOut);
    // Masked to the four styles, this equals the stored value and so does not notify. The three
    // changes counted are green, red and the first style.
    attr.SetStyle(fsBold | fsStrikeOut | 0x30); // bits outside the four styles are dropped
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(attr.Style(), fsBold | fsStrikeOut);
    // The colour still changes after this, but the count stays at 3.
    attr.RemoveChangeHandler(id);
    attr.SetForeground(clBlue);
    EXPECT_EQ(changes, 3);
}

TEST(Colors, FixedAndSystemColours)
{
    EXPECT_EQ(clRed.Red(), 255);
    EXPECT_EQ(clGreen.Green(), 128);
    EXPECT_EQ(clBlue.Blue(), 255);
    EXPECT_FALSE(clRed.IsSystem());
    EXPECT_TRUE(clWindow.IsSystem());
    EXPECT_EQ(clWindow.SystemColor(), TColor::TSystemColor::Window);
    EXPECT_EQ(clWindowText.SystemColor(), TColor::TSystemColor::WindowText);
    EXPECT_NE(clWindow, clWindowText);
    // A colour's code alone must tell a system colour from a fixed one, since the code is what can
    // be turned back into a colour.
    EXPECT_EQ(TColor::FromCode(clWindowText.Code()), clWindowText);
}

// The expected counts are running totals, so a step added in the middle shifts those after it.
TEST(RepaintEditors, WhatRepaintsAndWhatDoesNot)
{
    CountingEditor first, second; // outlive the highlighter, which tells them when it goes
    TmwMyGeneralSyn syn;
    syn.AddEditor(&first);
    syn.AddEditor(&second);
    syn.AddEditor(&first); // once only
    EXPECT_EQ(syn.EditorCount(), 2);

    syn.KeyAttri().SetForeground(clBlue);
    EXPECT_EQ(first.repaints, 1);
    EXPECT_EQ(second.repaints, 1);
    syn.KeyAttri().SetForeground(clBlue);
    EXPECT_EQ(first.repaints, 1) << "setting the same colour is no change";
    // Each of the seven attributes changes its style once and repaints once: 1 + 7 = 8.
    for (int i = 0; i < syn.AttributeCount(); ++i) syn.AttributeAt(i)->SetStyle(fsUnderline);
    EXPECT_EQ(first.repaints, 8);

    syn.SetComments({csCStyle});
    EXPECT_EQ(first.repaints, 9);
    syn.SetCaseInsensitive(true);
    EXPECT_EQ(first.repaints, 9) << "the flag alone repaints nothing";
    syn.KeyWords().Add("direct");
    EXPECT_EQ(first.repaints, 9) << "changing the list directly repaints nothing";
    std::vector<std::string> lines{"a"};
    // SetKeyWords repaints, unlike the direct change of the list above.
    syn.SetKeyWords(lines);
    EXPECT_EQ(first.repaints, 10);

    syn.RemoveEditor(&second);
    syn.SetComments({});
    EXPECT_EQ(first.repaints, 11);
    // The removed editor keeps its total of 10 while the first one goes on to 11.
    EXPECT_EQ(second.repaints, 10);
}

TEST(RepaintEditors, EditorsHearWhenTheHighlighterGoes)
{
    // The editor outlives the inner scope, so its flag can still be read after the highlighter is
    // destroyed.
    CountingEditor editor;
    {
        TmwMyGeneralSyn syn;
        syn.AddEditor(&editor);
    }
    EXPECT_TRUE(editor.destroyed);
}

TEST(HighlighterSettings, SaveThenLoadRoundTripsKeywordsAndAttributes)
{
    TestFolder folder;
    IniRegistryStore store(folder / "settings.ini");
    TmwMyGeneralSyn saved;
    // The empty entry checks that a blank keyword survives saving and loading.
    saved.KeyWords().Assign({"", "Print", "while"});
    saved.CommentAttri().SetForeground(clRed);
    saved.KeyAttri().SetBackground(TColor::Rgb(1, 2, 3));
    saved.StringAttri().SetStyle(fsUnderline | fsStrikeOut);
    ASSERT_TRUE(SaveHighlighterSettings(store, "Highlighters\\WebL", saved));
    // The second store reads the file from disk, so what the first one holds must be written out
    // before it is opened.
    store.Flush();

    const IniRegistryStore reread(folder / "settings.ini");
    // Every keyword is followed by CR LF; the empty first one leaves only its line break at the
    // front.
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL", "KeyWords"), "\r\nPrint\r\nwhile\r\n");
    // Nothing above sets this style: keywords are bold by default, and bold is stored as 1.
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL\\reserved word", "Style"), "1");
    // Colours in the platform's layout, red in the low byte; system colours as signed numbers.
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL\\comment", "Foreground"), "255");
    // Rgb(1, 2, 3) has red 1 in the low byte, green 2 in the middle and blue 3 on top.
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL\\reserved word", "Background"), std::to_string(0x030201));
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL\\comment", "Background"), "-2147483643");
    // Underline and strike-out are the bits 4 and 8, stored as their sum.
    EXPECT_EQ(reread.ReadString("Highlighters\\WebL\\string", "Style"), "12");

    CountingEditor editor;
    TmwMyGeneralSyn loaded;
    // A word that is not in the saved list, so the comparison below shows that loading replaces
    // the list instead of adding to it.
    loaded.KeyWords().Add("stale");
    loaded.AddEditor(&editor);
    ASSERT_TRUE(LoadHighlighterSettings(store, "Highlighters\\WebL", loaded));
    EXPECT_EQ(loaded.KeyWords().Items(), saved.KeyWords().Items());
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(loaded.AttributeAt(i)->Background(), saved.AttributeAt(i)->Background()) << i;
        EXPECT_EQ(loaded.AttributeAt(i)->Foreground(), saved.AttributeAt(i)->Foreground()) << i;
        EXPECT_EQ(loaded.AttributeAt(i)->Style(), saved.AttributeAt(i)->Style()) << i;
    }
    EXPECT_EQ(loaded.AttributeAt(0)->Background(), clWindow) << "system colours survive the round trip";
    // Comment, keyword and string attributes each differ from the defaults in one value. The
    // keyword list changes too, yet adds no fourth repaint.
    EXPECT_EQ(editor.repaints, 3) << "the three attributes that changed repaint";
}

TEST(HighlighterSettings, MissingKeyChangesNothing)
{
    TestFolder folder;
    IniRegistryStore store(folder / "settings.ini");
    TmwMyGeneralSyn syn;
    syn.KeyWords().Add("kept");
    EXPECT_FALSE(LoadHighlighterSettings(store, "Nowhere", syn));
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"kept"}));
    // The store was given this path but nothing was written to it, so a failed load must not leave
    // a file behind.
    EXPECT_FALSE(FileExists(folder / "settings.ini")) << "loading creates nothing";
}

TEST(HighlighterSettings, LoadStopsAtTheFirstMissingAttributeKey)
{
    TestFolder folder;
    IniRegistryStore store(folder / "settings.ini");
    // A lone CR and a lone LF both end a keyword, and the loaded list comes out sorted: "b", "a"
    // becomes "a", "b".
    store.WriteString("H", "KeyWords", "b\ra\n");
    store.WriteString("H\\comment", "Foreground", "255");
    store.WriteString("H\\identifier", "Style", "2");
    // No "number" key; "reserved word" is there but comes after it.
    store.WriteString("H\\reserved word", "Foreground", "255");

    TmwMyGeneralSyn syn;
    // The result is false although the keywords and the first two attributes have been taken over:
    // a failed load can leave the highlighter partly changed, and callers cannot rely on it being
    // untouched.
    EXPECT_FALSE(LoadHighlighterSettings(store, "H", syn));
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(syn.CommentAttri().Foreground(), clRed);
    EXPECT_EQ(syn.CommentAttri().Background(), clWindow) << "values that are absent stay";
    EXPECT_EQ(syn.IdentifierAttri().Style(), fsItalic);
    EXPECT_EQ(syn.KeyAttri().Foreground(), clWindowText) << "not loaded after the missing key";
}

// A settings file written by hand (or by another program) in the platform's colour layout.
TEST(HighlighterSettings, StoredNumbersAreColoursInThePlatformLayout)
{
    // `stored` is the text as it stands in the file and is used for both foreground and
    // background; `name` only labels a failure.
    struct TCase {
        const char* name;
        const char* stored;
        TColor expected;
    };
    // For "mixed", 1193046 is 0x123456, so red is 0x56, green 0x34 and blue 0x12. System colours
    // have the top bit of 32 set, so they may be written as a negative number or as an unsigned
    // one above 2147483647; both forms must load.
    const TCase cases[] = {
        {"red_is_the_low_byte", "255", clRed},
        {"blue_is_the_third_byte", "16711680", clBlue},
        {"green_is_the_middle_byte", "32768", clGreen},
        {"mixed", "1193046", TColor::Rgb(0x56, 0x34, 0x12)},
        {"system_colour_signed", "-2147483643", clWindow},
        {"system_colour_unsigned", "2147483656", clWindowText},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps one case's settings file out of the next.
        TestFolder folder;
        SaveFileBytes(folder / "settings.ini", std::string("[H]\n[H\\comment]\nForeground=") + c.stored
                                                + "\nBackground=" + c.stored + "\nStyle=3\n");
        IniRegistryStore store(folder / "settings.ini");
        TmwMyGeneralSyn syn;
        // Loading stops at the missing identifier key, after the comment's values have been
        // applied, so they can still be checked.
        EXPECT_FALSE(LoadHighlighterSettings(store, "H", syn)) << "only the comment key is there";
        EXPECT_EQ(syn.CommentAttri().Foreground(), c.expected);
        EXPECT_EQ(syn.CommentAttri().Background(), c.expected);
        // 3 is bold (1) plus italic (2).
        EXPECT_EQ(syn.CommentAttri().Style(), fsBold | fsItalic);
    }
}

TEST(HighlighterSettings, KeyWithoutKeywordsKeepsTheListAndBadNumbersRaise)
{
    TestFolder folder;
    IniRegistryStore store(folder / "settings.ini");
    TmwMyGeneralSyn syn;
    syn.KeyWords().Add("kept");
    ASSERT_TRUE(SaveHighlighterSettings(store, "H", syn));
    // Only the keyword value goes; the attribute keys stay, so the load runs through to the end
    // and returns true.
    store.DeleteValue("H", "KeyWords");
    // The list now differs from the saved one, so a load that brought back "kept" or emptied the
    // list would show.
    syn.KeyWords().Assign({"other"});
    EXPECT_TRUE(LoadHighlighterSettings(store, "H", syn));
    EXPECT_EQ(syn.KeyWords().Items(), (std::vector<std::string>{"other"}));

    // A value that is present but not a number throws, whereas an absent value just leaves the
    // attribute as it is.
    store.WriteString("H\\space", "Background", "blue");
    EXPECT_THROW(LoadHighlighterSettings(store, "H", syn), std::runtime_error);
}

} // namespace
