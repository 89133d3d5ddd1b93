/*
 * Connects the widgets of a form to the handlers of its design. BindRoutes finds the design by the
 * form's objectName, and each route then reaches QtRoutes::Attach, which looks for the sender
 * among the form's own children. Clicks use Qt signals; double clicks, close and show use one
 * event filter shared by the whole form. QtRoutes lives only while binding, so the lasting
 * connections hold copies of the handlers and never refer to it.
 */
#include "ui/route_binding.h"

#include <QAbstractButton>
#include <QAction>
#include <QEvent>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

#include "forms/route_binding.h"

namespace orvanel {
namespace {

// Runs handlers for events Qt has no signal for. A double click is the
// label's alone; close and show go on to the form as before.
class RouteEvents : public QObject {
 public:
  // Made a child of the form, so Qt deletes the filter together with it.
  explicit RouteEvents(QWidget* form) : QObject(form) {}

  // One object may be watched for several event types, with an entry for each. Installing the same
  // filter again does not make Qt call it twice per event.
  void Watch(QObject* watched, QEvent::Type type, std::function<void()> handler) {
    watched->installEventFilter(this);
    watches_.push_back({watched, type, std::move(handler)});
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    for (const Watched& watch : watches_) {
      if (watch.watched != watched || watch.type != event->type()) continue;
      // The form's own show, not the system's restore of a minimised window.
      if (event->type() == QEvent::Show && event->spontaneous()) return false;
      // Filters run ahead of the target, so the handler acts before the form processes its own
      // close or show. Returning true ends a double click here; the false for the others means a
      // handler cannot stop the form from closing.
      watch.handler();
      return event->type() == QEvent::MouseButtonDblClick;
    }
    return false;
  }

 private:
  struct Watched {
    // Only compared by address, never dereferenced.
    QObject* watched;
    QEvent::Type type;
    std::function<void()> handler;
  };
  std::vector<Watched> watches_;
};

// An action is not a widget, so the search climbs its parents to the first widget and takes that
// one's window. Null if there is none.
QWidget* WindowOf(QObject* object) {
  while (object != nullptr && !object->isWidgetType()) object = object->parent();
  return object != nullptr ? static_cast<QWidget*>(object)->window() : nullptr;
}

// The form's own child of that name, not one of a dialog it holds.
template <typename T>
T* OwnChild(QWidget* form, const char* name) {
  // findChildren searches all levels, including dialogs parented to the form. If both have a
  // Button1, the dialog's belongs to another window and is passed over.
  for (T* child : form->findChildren<T*>(QString::fromUtf8(name))) {
    if (WindowOf(child) == form) return child;
  }
  return nullptr;
}

class QtRoutes {
 public:
  QtRoutes(QWidget* form, const forms::FormDesign& design) : form_(form), design_(design) {}

  // Returns false when the route has no matching child or is not an event of the form; nothing is
  // connected then.
  bool Attach(const forms::RouteDesign& route, std::function<void()> handler) {
    switch (route.event) {
      case RouteEvent::Click: return AttachClick(route.sender, std::move(handler));
      case RouteEvent::DoubleClick: {
        QWidget* control = OwnChild<QWidget>(form_, route.sender);
        if (control == nullptr) return false;
        Events().Watch(control, QEvent::MouseButtonDblClick, std::move(handler));
        return true;
      }
      case RouteEvent::Close:
      case RouteEvent::Show:
        if (!forms::IsFormEvent(design_, route)) return false;
        Events().Watch(form_, route.event == RouteEvent::Close ? QEvent::Close : QEvent::Show,
                       std::move(handler));
        return true;
    }
    return false;
  }

 private:
  bool AttachClick(const char* sender, std::function<void()> handler) {
    if (auto* button = OwnChild<QAbstractButton>(form_, sender)) {
      // With the form as context, Qt drops the connection when the form goes. The lambda leaves
      // out the signal's checked argument, which the handler does not take.
      QObject::connect(button, &QAbstractButton::clicked, form_, [handler] { handler(); });
      return true;
    }
    if (auto* action = OwnChild<QAction>(form_, sender)) {
      QObject::connect(action, &QAction::triggered, form_, [handler] { handler(); });
      return true;
    }
    return false;
  }

  RouteEvents& Events() {
    // Created on first need, so a form with click routes alone gets no event filter.
    if (events_ == nullptr) events_ = new RouteEvents(form_);  // owned by the form
    return *events_;
  }

  QWidget* form_;
  const forms::FormDesign& design_;
  RouteEvents* events_ = nullptr;
};

}  // namespace

std::vector<std::string> BindRoutes(QWidget* form, const RouteResolver& resolve) {
  const QByteArray name = form->objectName().toUtf8();
  const forms::FormDesign* design = forms::FindForm(name.constData());
  if (design == nullptr) return {name.toStdString() + ": no design of that name"};
  QtRoutes routes(form, *design);
  return forms::BindRoutes(*design, resolve,
                           [&routes](const forms::RouteDesign& route, std::function<void()> handler) {
                             return routes.Attach(route, std::move(handler));
                           });
}

}  // namespace orvanel
