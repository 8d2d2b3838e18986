#pragma once
// The main window's highlighter shWebl: C-style block comments, case-sensitive
// keywords, the WebL colours and the default keyword list.
class TmwMyGeneralSyn;

void ConfigureWeblHighlighter(TmwMyGeneralSyn& highlighter);
