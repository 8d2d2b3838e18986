#pragma once
// The names a screen reader announces for the window's controls: each focusable control is
// named after the label a sighted user reads beside it (Qt finds no label by itself where
// the caption is a group's, a check box's or a panel's).
class TfmQuillrunMain;

void NameControlsForScreenReaders(TfmQuillrunMain& window);
