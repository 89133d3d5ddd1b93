// The routes of the .ui files bound to the real Win32 windows: each event,
// sent as the control or the system sends it, runs its handler and no other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/route_recorder.h"
#include "win32ui/route_binding.h"
#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

using testing::RouteRecorder;

void Fire(FormWindow& form, const forms::RouteDesign& route) {
  switch (route.event) {
    case RouteEvent::Click:
      Click(form, route.sender);
      return;
    case RouteEvent::DoubleClick:
      SendMessageA(form.Control(route.sender), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(2, 2));
      return;
    case RouteEvent::Close:
      SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
      return;
    case RouteEvent::Show:
      form.Show();
      ShowWindow(form.Handle(), SW_HIDE);
      return;
  }
}

TEST(Win32Routes, EveryDesignedRouteOfEveryWindowRunsExactlyItsHandler) {
  for (const char* name : {"TForm1", "TForm2", "TForm3", "TForm4", "TForm5", "TForm6"}) {
    const forms::FormDesign& design = *forms::FindForm(name);
    FormWindow form(design, nullptr);
    RouteRecorder recorder;
    EXPECT_EQ(BindRoutes(form, recorder.Resolver()), std::vector<std::string>()) << name;
    ASSERT_GT(design.routeCount, 0) << name;
    for (int i = 0; i < design.routeCount; ++i) {
      const forms::RouteDesign& route = design.routes[i];
      SCOPED_TRACE(std::string(name) + " " + route.sender + " -> " + route.handler);
      recorder.ran.clear();
      Fire(form, route);
      PumpMessages();
      EXPECT_EQ(recorder.ran, std::vector<std::string>{std::string(name) + "." + route.handler});
    }
  }
}

// A route left unbound stops the start, in release builds too.
TEST(Win32Routes, EveryVariantStartsWithEveryRouteBound) {
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    std::map<std::string, std::string> settings;
    FrontRig rig(SetupFor(identity, settings));
    EXPECT_EQ(rig.Front().StartupError(), "");
  }
}

// A route left unbound is the start-up error, before any creation step runs
// (the flow's forms stay unset, no dialog shows).
TEST(Win32Routes, AnUnboundRouteStopsTheStart) {
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    std::map<std::string, std::string> settings;
    const Win32Front::RoutesFor withoutOne = [](Flow& flow) -> RouteResolver {
      RouteResolver flowRoutes = FlowRoutes(flow);
      return [flowRoutes](const char* form, const char* handler) -> std::function<void()> {
        if (std::string(form) == "TForm3" && std::string(handler) == "Button1Click") return {};
        return flowRoutes(form, handler);
      };
    };
    FrontRig rig(SetupFor(identity, settings), withoutOne);
    EXPECT_EQ(rig.Front().StartupError(),
              "Internal error: designed routes without a control or handler:\n"
              "TForm3: Button1 Click -> Button1Click");
    EXPECT_EQ(rig.GetFlow().Form1, nullptr);
    EXPECT_TRUE(rig.boxes.empty());
  }
}

// A handler the resolver does not know is reported, not skipped.
TEST(Win32Routes, WhatCannotBeBoundIsReported) {
  FormWindow form(*forms::FindForm("TForm3"), nullptr);
  const RouteResolver clicksOnly = [](const char*, const char* handler) -> std::function<void()> {
    if (std::string(handler) == "FormShow") return {};
    return [] {};
  };
  EXPECT_EQ(BindRoutes(form, clicksOnly), std::vector<std::string>{"TForm3: TForm3 Show -> FormShow"});
}

}  // namespace
}  // namespace orvanel::win32::test
