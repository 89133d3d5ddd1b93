// The forms' handlers by name: what a designed connection (form, handler)
// calls on the flow. The toolkits bind each form's designed routes through
// a RouteResolver, so which event reaches which handler is written once, in
// the .ui files, and what a handler name means once, here.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace orvanel {

class Flow;

using RouteHandler = void (*)(Flow&);

struct RouteEntry {
  const char* form;     // TForm1 ...
  const char* handler;  // Button1Click ...
  RouteHandler call;    // does nothing while the form's flow is null
};

// Every handler of every form.
const RouteEntry* RouteEntries();
std::size_t RouteEntryCount();

// nullptr when the form has no such handler.
RouteHandler FindRouteHandler(const char* form, const char* handler);

// What a binder calls a route's handler through; an empty function for an
// unknown (form, handler).
using RouteResolver = std::function<std::function<void()>(const char* form, const char* handler)>;

// The handlers of `flow`, which must outlive the bound routes.
RouteResolver FlowRoutes(Flow& flow);

// A front end whose forms leave routes unbound must not start half-wired, in
// release builds too: this is its start-up error, empty when `unbound` is.
std::string UnboundRoutesError(const std::vector<std::string>& unbound);

}  // namespace orvanel
