// The document's state through its events: each row is a sequence a user can produce and the
// state it must end in. Guards against an event that forgets a part of the state (a save that
// drops the name, a rename that marks unwritten text saved, New losing the edit count that a
// close during a run compares).
#include "app/DocumentState.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(DocumentState, EventsGiveTheStateTheUserSees)
{
    using TEvent = std::function<void(TDocumentState&)>;
    const TEvent load = [](TDocumentState& s) { s.Loaded("/w/a.webl"); };
    const TEvent edit = [](TDocumentState& s) { s.Edited(); };
    const TEvent write = [](TDocumentState& s) { s.Written(); };
    const TEvent renameB = [](TDocumentState& s) { s.Renamed("/w/b.webl"); };
    const TEvent fresh = [](TDocumentState& s) { s.New(); };
    const TEvent decline = [](TDocumentState& s) { s.ReloadDeclined(); };
    const TEvent recoverA = [](TDocumentState& s) { s.Recovered("/w/a.webl"); };
    const TEvent recoverDamaged = [](TDocumentState& s) { s.Recovered(""); };
    struct TRow {
        const char* name;
        std::vector<TEvent> events;
        const char* fileName;
        bool saved;
        unsigned long edits;
    };
    const TRow rows[] = {
        {"a new window", {}, "", true, 0},
        {"typing in a new window", {edit, edit}, "", false, 2},
        {"a loaded file", {edit, load}, "/w/a.webl", true, 1},
        {"an edit after loading", {load, edit}, "/w/a.webl", false, 1},
        {"a save after an edit", {load, edit, write}, "/w/a.webl", true, 1},
        {"save as: named, not yet written", {load, edit, renameB}, "/w/b.webl", false, 1},
        {"save as: written", {load, edit, renameB, write}, "/w/b.webl", true, 1},
        {"a name given to saved text keeps it saved", {load, renameB}, "/w/b.webl", true, 0},
        {"new after edits keeps the count", {load, edit, edit, fresh}, "", true, 2},
        {"a declined reload", {load, decline}, "/w/a.webl", false, 0},
        {"a declined reload, then saved", {load, decline, write}, "/w/a.webl", true, 0},
        {"a reload after edits", {load, edit, decline, load}, "/w/a.webl", true, 1},
        {"a recovered copy", {recoverA}, "/w/a.webl", false, 0},
        {"a damaged recovered copy comes back unnamed", {load, recoverDamaged}, "", false, 0},
        {"a recovered copy, saved", {recoverA, write}, "/w/a.webl", true, 0},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        TDocumentState state;
        for (const TEvent& event : row.events) event(state);
        EXPECT_EQ(state.FileName(), row.fileName);
        EXPECT_EQ(state.Saved(), row.saved);
        EXPECT_EQ(state.Edits(), row.edits);
    }
}

} // namespace
