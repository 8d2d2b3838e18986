#pragma once
// Background threads (the recovery copies' writer, the run log's scratch-file writer) give way
// to the window's thread: on a busy machine a key press is handled before a copy is written.
// Backends: ThreadPriorityPosix.cpp (a higher nice value for the thread on Linux) and
// ThreadPriorityWin32.cpp (below normal priority).
void LowerThisThreadsPriority();
