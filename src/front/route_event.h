// What a user does to a control or a form that a handler answers.
#pragma once

namespace orvanel {

enum class RouteEvent {
  Click,        // a button, check box or menu item
  DoubleClick,  // a label
  Close,        // the form's close box
  Show,         // the form is about to appear
};

}  // namespace orvanel
