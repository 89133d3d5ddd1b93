// One update, run as the build's front window runs it: the flow's forms over
// console views (the window's creation steps), then one press of its start
// button.
#pragma once
#include <memory>
#include <string>

#include "console_front.h"
#include "console_presenter.h"
#include "front/flow.h"
#include "record/exit_codes.h"
#include "shell/identity.h"

namespace orvanel::cli {

// The start button: Update / Update FW / START. Returns what the run left.
RunEnd PressStart(ConsoleFront& front, ConsolePresenter& presenter);

}  // namespace orvanel::cli
