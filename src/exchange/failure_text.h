#pragma once
// What a failure of the engine, a driver or a codec means, in the window's language. Their own
// messages are English, one line naming what is at fault; the window says in Chinese what kind of
// failure it was and keeps the English line as a detail for a bug report.

#include "formats/status.h"

namespace tabulon::exchange {

// The Chinese sentence for a failure of kind code; empty for ok.
const char* failure_text(Status::Code code);

}  // namespace tabulon::exchange
