#pragma once
// Files that a save killed before it could rename them into place left next to a document.
#include <string>

class QWidget;
class TDialogProvider;

// Tidies the files a killed save of path left next to it: those that hold nothing the file
// does not hold go silently; for the others the user is asked, once for all of them, whether
// to delete them (No keeps them, to be opened and compared).
void OfferLeftSaveFiles(QWidget* owner, TDialogProvider& dialogs, const std::string& path);
