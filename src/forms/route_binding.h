// Binding a form's designed routes, toolkit by toolkit: the loop and the
// report of what could not be bound are shared; the toolkit only attaches a
// handler to its control.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "forms/form_design.h"
#include "front/routes.h"

namespace orvanel::forms {

// Attaches `handler` to the route's sender; false when the form has no
// sender of that name that can raise the route's event.
using RouteAttach = std::function<bool(const RouteDesign& route, std::function<void()> handler)>;

// Resolves and attaches every route of `form`. Returns the routes left
// unbound (no handler, or no sender), as "TForm1: Label1 DoubleClick -> Label1DblClick".
std::vector<std::string> BindRoutes(const FormDesign& form, const RouteResolver& resolve,
                                    const RouteAttach& attach);

// Whether the route is an event of the form itself (its close or show).
bool IsFormEvent(const FormDesign& form, const RouteDesign& route);

}  // namespace orvanel::forms
