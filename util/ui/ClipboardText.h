#pragma once
// Whether the clipboard holds plain text, asked of the clipboard only once after each change.
// Asking is a round trip to the clipboard's owner (on X a request that waits for the owning
// program's answer), and the editor's clipboard actions ask before every key.
#include <QObject>

#include <optional>

class TClipboardText : public QObject {
public:
    explicit TClipboardText(QObject* parent = nullptr);
    // The answer for the clipboard as it is now: asked again on the first call after the
    // clipboard changed (this program's copy or another program's).
    bool Held();

private:
    std::optional<bool> FHeld;
};
