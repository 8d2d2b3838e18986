/*
 * Each event method sets the file name, the saved flag or both; only Edited advances the edit
 * count, and nothing resets it, not even New.
 */
#include "app/DocumentState.h"

void TDocumentState::New()
{
    FFileName.clear();
    FSaved = true;
}

void TDocumentState::Loaded(const std::string& fileName)
{
    FFileName = fileName;
    FSaved = true;
}

void TDocumentState::Renamed(const std::string& fileName) { FFileName = fileName; }

void TDocumentState::Written() { FSaved = true; }

void TDocumentState::Edited()
{
    FSaved = false;
    ++FEdits;
}

void TDocumentState::ReloadDeclined() { FSaved = false; }

void TDocumentState::Recovered(const std::string& fileName)
{
    FFileName = fileName;
    FSaved = false;
}
