#pragma once
// The user's wish that the running work stop: the busy window's 停止 button asks, and the work
// looks at its next batch of rows — SQLite's progress handler inside a statement or an index
// build, the row loops that copy a source in or write a result out, a driver's pass over a
// file before its first row. A statement stopped this way fails (stopped_status()) and is
// undone like any refused one; a save that stops leaves no file (the stage is discarded).
//
// One request for the whole process, as there is one busy window: whoever shows the window
// withdraws an old request first, and withdraws it again when the window closes.

#include "formats/status.h"

namespace tabulon::engine {

void request_stop();
void withdraw_stop_request();
// Cheap enough for every batch of rows; any thread may ask.
bool stop_requested();

// The failure a stopped routine returns.
Status stopped_status();

}  // namespace tabulon::engine
