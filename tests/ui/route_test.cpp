// The routes of the .ui files bound to the real Qt windows: each event, fired
// as Qt delivers it, runs its handler and no other.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QMainWindow>
#include <QMouseEvent>
#include <functional>
#include <string>
#include <vector>

#include "forms/form_design.h"
#include "support/route_recorder.h"
#include "ui/route_binding.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

using testing::RouteRecorder;

void DoubleClick(QWidget* widget) {
  const QPointF at(2, 2);
  QMouseEvent event(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &event);
}

void Fire(QWidget* form, const forms::RouteDesign& route) {
  const QString sender = QString::fromUtf8(route.sender);
  switch (route.event) {
    case RouteEvent::Click:
      if (auto* button = form->findChild<QAbstractButton*>(sender)) {
        button->setEnabled(true);
        button->click();
      } else if (auto* action = form->findChild<QAction*>(sender)) {
        action->trigger();
      } else {
        ADD_FAILURE() << "no button or menu item " << route.sender;
      }
      return;
    case RouteEvent::DoubleClick:
      DoubleClick(form->findChild<QWidget*>(sender));
      return;
    case RouteEvent::Close:
      form->show();
      form->close();
      return;
    case RouteEvent::Show:
      form->show();
      form->hide();
      return;
  }
}

template <typename Form>
void ExpectEveryRouteRunsItsHandler(AppContext& ctx) {
  Form form(ctx);
  RouteRecorder recorder;
  EXPECT_EQ(BindRoutes(&form, recorder.Resolver()), std::vector<std::string>());
  const forms::FormDesign* design = forms::FindForm(form.objectName().toUtf8().constData());
  ASSERT_NE(design, nullptr);
  ASSERT_GT(design->routeCount, 0);
  for (int i = 0; i < design->routeCount; ++i) {
    const forms::RouteDesign& route = design->routes[i];
    SCOPED_TRACE(std::string(design->name) + " " + route.sender + " -> " + route.handler);
    recorder.ran.clear();
    Fire(&form, route);
    EXPECT_EQ(recorder.ran, std::vector<std::string>{std::string(design->name) + "." + route.handler});
  }
}

TEST(Routes, EveryDesignedRouteOfEveryWindowRunsExactlyItsHandler) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create(false);
  ExpectEveryRouteRunsItsHandler<TForm1>(ctx);
  ExpectEveryRouteRunsItsHandler<TForm2>(ctx);
  ExpectEveryRouteRunsItsHandler<TForm3>(ctx);
  ExpectEveryRouteRunsItsHandler<TForm4>(ctx);
  ExpectEveryRouteRunsItsHandler<TForm5>(ctx);
  ExpectEveryRouteRunsItsHandler<TForm6>(ctx);
}

// A route left unbound stops the start, in release builds too: it is the
// start-up error the user sees, never a window with a dead button.
TEST(Routes, EveryVariantStartsWithEveryRouteBound) {
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    EXPECT_EQ(app.Create().StartupError(), "");
  }
}

// The same with a handler gone: the start stops, naming the route, before
// any window exists, so the user never meets a dead control.
TEST(Routes, AnUnboundRouteStopsTheStart) {
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    AppContext& ctx = app.Create(false);
    const RouteResolver flowRoutes = FlowRoutes(ctx.flow());
    ctx.CreateForms([&flowRoutes](const char* form, const char* handler) -> std::function<void()> {
      if (std::string(form) == "TForm3" && std::string(handler) == "Button1Click") return {};
      return flowRoutes(form, handler);
    });
    EXPECT_EQ(ctx.StartupError(),
              "Internal error: designed routes without a control or handler:\n"
              "TForm3: Button1 Click -> Button1Click");
    EXPECT_EQ(ctx.Form1, nullptr);
    EXPECT_EQ(ctx.Form3, nullptr);
  }
}

// A control the design names but the window lacks, and a handler the
// resolver does not know, are reported, not skipped.
TEST(Routes, WhatCannotBeBoundIsReported) {
  App();
  QMainWindow bare;
  bare.setObjectName("TForm1");
  RouteRecorder recorder;
  EXPECT_EQ(BindRoutes(&bare, recorder.Resolver()),
            (std::vector<std::string>{"TForm1: Button1 Click -> Button1Click",
                                      "TForm1: Button2 Click -> Button2Click",
                                      "TForm1: S1 Click -> S1Click",
                                      "TForm1: Label1 DoubleClick -> Label1DblClick"}));
  TestApp app(kUpdaterIdentity);
  TForm4 dialog(app.Create(false));
  const RouteResolver okOnly = [&recorder](const char* form, const char* handler) {
    return std::string(handler) == "FormShow" ? std::function<void()>() : recorder.Resolver()(form, handler);
  };
  EXPECT_EQ(BindRoutes(&dialog, okOnly), std::vector<std::string>{"TForm4: TForm4 Show -> FormShow"});
  QWidget unknown;
  unknown.setObjectName("TForm9");
  EXPECT_EQ(BindRoutes(&unknown, recorder.Resolver()),
            std::vector<std::string>{"TForm9: no design of that name"});
}

}  // namespace
}  // namespace orvanel::uitest
