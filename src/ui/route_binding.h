// The designed routes of a Qt form bound to its widgets: a button's or menu
// item's click, a label's double click, the form's close and show.
#pragma once
#include <string>
#include <vector>

#include "front/routes.h"

class QWidget;

namespace orvanel {

// Binds every route of the design named like `form`'s objectName. Returns
// the routes left unbound (see forms::BindRoutes); a form without a design
// reports itself.
std::vector<std::string> BindRoutes(QWidget* form, const RouteResolver& resolve);

}  // namespace orvanel
