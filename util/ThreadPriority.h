#pragma once
// A background thread whose work nobody waits for (the recovery copies' writer) gives way to
// the window's thread: on a busy machine a key press is handled before a copy is written. The
// run log's scratch-file writer keeps its priority: a run's output waits for it.
// Backends: ThreadPriorityPosix.cpp (a higher nice value for the thread on Linux) and
// ThreadPriorityWin32.cpp (below normal priority).
void LowerThisThreadsPriority();
