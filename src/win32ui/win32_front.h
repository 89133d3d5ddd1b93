// The Win32 front end: the forms built from their designs, views over their
// controls, the flow that runs behind them, and every user action routed to
// the form's handler.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "front/flow.h"
#include "front/routes.h"
#include "win32ui/application_window.h"
#include "win32ui/form_window.h"
#include "win32ui/win32_host.h"

namespace orvanel::win32 {

class Win32Front {
 public:
  // The handlers a front end's routes reach: FlowRoutes, or one with a
  // handler left out in tests.
  using RoutesFor = std::function<RouteResolver(Flow&)>;

  // setup.host is set to `host`. Creates every form of the variant hidden,
  // binds their routes and, when every route is bound, runs their creation
  // steps.
  Win32Front(FlowSetup setup, Win32Host& host, const RoutesFor& routes = FlowRoutes);
  ~Win32Front();
  Win32Front(const Win32Front&) = delete;
  Win32Front& operator=(const Win32Front&) = delete;

  Flow& GetFlow() { return *flow_; }
  // A created form by its name ("TForm1" ...); nullptr when the variant has none.
  FormWindow* Form(const char* name) const;
  // The form of the flow's front window.
  FormWindow* Front() const;
  // The hidden owner of the front window: its caption is the taskbar text.
  HWND ApplicationHandle() const { return application_.Handle(); }
  const std::string& StartupError() const {
    return routeError_.empty() ? flow_->StartupError() : routeError_;
  }

  // Shows the front window and runs the message loop until it closes.
  void Run();

 private:
  FormWindow& AddForm(const char* name, HWND owner);
  FormViews BuildViews();
  void Route(const RouteResolver& handlers);
  template <typename View, typename... Args>
  View* Make(Args&&... args);

  Win32Host& host_;
  ApplicationWindow application_;  // outlives the forms it owns
  std::vector<std::unique_ptr<FormWindow>> forms_;
  std::vector<std::shared_ptr<void>> views_;
  std::unique_ptr<Flow> flow_;
  std::string routeError_;
};

}  // namespace orvanel::win32
