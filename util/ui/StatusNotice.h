#pragma once
// Notices of the program in the status bar, in the room after its panels: what the user
// should know that belongs neither in the run log (which holds only the runs) nor in a
// dialog: a refused copy, a position line that names another file, a close that waits for
// the run. One notice is shown at a time; a new one replaces it.
#include <QString>

class QLabel;
class QStatusBar;

// Shows text until the next notice, until it is taken back, or, with milliseconds above 0,
// for that long.
void ShowStatusNotice(QStatusBar& bar, const QString& text, int milliseconds = 0);
// Takes the notice back if it is still the one shown.
void ClearStatusNotice(QStatusBar& bar, const QString& text);
// The notice shown; empty when there is none.
QString StatusNotice(const QStatusBar& bar);

// A label of its own for a notice that must not be replaced by passing ones (the recovery
// copies' state), sized like the notices': cut at the window's edge, never widening it.
QLabel* AddStatusNoticeLabel(QStatusBar& bar, const char* name);

// How long a notice about something the user just did stays.
inline constexpr int kPassingNoticeMs = 15000;
