/*
 * Walks a form's designed routes in table order, asks the resolver for each handler by form and
 * handler name, and passes it to the toolkit's attach callback. A route that fails either step
 * comes back as readable text.
 */
#include "forms/route_binding.h"

#include <cstring>

namespace orvanel::forms {
namespace {

const char* EventName(RouteEvent event) {
  switch (event) {
    case RouteEvent::Click: return "Click";
    case RouteEvent::DoubleClick: return "DoubleClick";
    case RouteEvent::Close: return "Close";
    case RouteEvent::Show: return "Show";
  }
  return "?";
}

std::string Describe(const FormDesign& form, const RouteDesign& route) {
  return std::string(form.name) + ": " + route.sender + " " + EventName(route.event) + " -> " +
         route.handler;
}

}  // namespace

bool IsFormEvent(const FormDesign& form, const RouteDesign& route) {
  const bool formEvent = route.event == RouteEvent::Close || route.event == RouteEvent::Show;
  return formEvent && std::strcmp(route.sender, form.name) == 0;
}

std::vector<std::string> BindRoutes(const FormDesign& form, const RouteResolver& resolve,
                                    const RouteAttach& attach) {
  std::vector<std::string> unbound;
  for (int i = 0; i < form.routeCount; ++i) {
    const RouteDesign& route = form.routes[i];
    std::function<void()> handler = resolve(form.name, route.handler);
    // The empty-handler test comes first, so attach is never called without a handler; a failure
    // is only recorded and the loop goes on.
    if (!handler || !attach(route, std::move(handler))) unbound.push_back(Describe(form, route));
  }
  return unbound;
}

}  // namespace orvanel::forms
