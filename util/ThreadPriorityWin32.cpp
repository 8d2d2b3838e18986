/*
 * Lowers only the calling thread, so the background thread calls it itself.
 */
#include "util/ThreadPriority.h"

#include <windows.h>

void LowerThisThreadsPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL); }
