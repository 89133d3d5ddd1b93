/*
 * Connects the routes of a form's design to its window. BindRoutes hands the walk over the design
 * to forms::BindRoutes and supplies Attach, which registers one handler for one event or reports
 * that the form has no place for it.
 */
#include "win32ui/route_binding.h"

#include <utility>

#include "forms/route_binding.h"

namespace orvanel::win32 {
namespace {

// The target is checked before the handler is registered, so a false result leaves the form as it
// was.
bool Attach(FormWindow& form, const forms::RouteDesign& route, std::function<void()> handler) {
  switch (route.event) {
    case RouteEvent::Click:
      // A click may come from a control or a menu item; a menu command of 0 means there is no such
      // item.
      if (form.Control(route.sender) == nullptr && form.MenuCommand(route.sender) == 0) return false;
      form.OnClick(route.sender, std::move(handler));
      return true;
    case RouteEvent::DoubleClick:
      if (form.Control(route.sender) == nullptr) return false;
      form.OnDoubleClick(route.sender, std::move(handler));
      return true;
    case RouteEvent::Close:
      if (!forms::IsFormEvent(form.Design(), route)) return false;
      form.OnClose(std::move(handler));
      return true;
    case RouteEvent::Show:
      if (!forms::IsFormEvent(form.Design(), route)) return false;
      form.OnShow(std::move(handler));
      return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> BindRoutes(FormWindow& form, const RouteResolver& resolve) {
  return forms::BindRoutes(form.Design(), resolve,
                           [&form](const forms::RouteDesign& route, std::function<void()> handler) {
                             return Attach(form, route, std::move(handler));
                           });
}

}  // namespace orvanel::win32
