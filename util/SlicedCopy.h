#pragma once
// A copy of a large text taken a slice at a time, so that the thread that owns the text
// (the window's, for the editor) is never held for long: between two slices it goes on with
// its events, edits included. An edit reported with Edited(position) cuts the copy back to
// that position, since everything before it is unchanged; the next slices take the rest as
// it is then. So a finished copy is exactly the text as it was when its last slice was taken,
// never a mix of two states.
#include <cstddef>
#include <functional>
#include <string>

class TSlicedCopy {
public:
    // read(from, count, out) appends count bytes of the text from position from to out.
    using TRead = std::function<void(std::size_t from, std::size_t count, std::string& out)>;

    explicit TSlicedCopy(std::size_t sliceBytes = kDefaultSliceBytes) : FSliceBytes(sliceBytes ? sliceBytes : 1) {}

    static constexpr std::size_t kDefaultSliceBytes = std::size_t {1} << 20;

    // A new copy from the start, taken into room's buffer (one handed back from an earlier
    // copy, so that a large text is not copied into fresh memory each time).
    void Start(std::string room = {});
    // No copy under way any more (the text was replaced, or the copy is not needed).
    void Cancel();
    bool Running() const { return FRunning; }
    // An insertion or deletion at position in the text.
    void Edited(std::size_t position);
    // Takes the next slice of a text now length bytes long; true once the copy is whole,
    // and then Take() hands it out and the copy is no longer running.
    bool Next(std::size_t length, const TRead& read);
    std::string Take();

private:
    std::size_t FSliceBytes;
    std::string FText;
    bool FRunning = false;
};
