// The designed routes of a Win32 form bound to its window: a button's or
// menu item's click, a label's double click, the form's close and show.
#pragma once
#include <string>
#include <vector>

#include "front/routes.h"
#include "win32ui/form_window.h"

namespace orvanel::win32 {

// Binds every route of the form's design; returns those left unbound (see
// forms::BindRoutes).
std::vector<std::string> BindRoutes(FormWindow& form, const RouteResolver& resolve);

}  // namespace orvanel::win32
