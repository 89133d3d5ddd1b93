// Steps the three front windows share.
#pragma once
#include <cstdint>
#include <string>

#include "front/views.h"

namespace orvanel {

class Flow;

// Caption and hint of a front window, and the application title.
void SetFrontCaption(Flow& flow, WindowView& window, const std::string& caption);

// The saved port as SelectedPort: its number, or 0 when nothing is stored.
std::int16_t SavedPortOrFirst(const std::string& saved);

// The front window closes: stop a run, close the port when it is open, store
// the selected port, end the program once the running handler returns.
void CloseFrontWindow(Flow& flow);

}  // namespace orvanel
