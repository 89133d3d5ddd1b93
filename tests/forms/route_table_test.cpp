// The routes of the .ui files against the flow's handler table: each names a
// handler there, and each handler is reached; the shared binding loop reports
// what a toolkit could not bind.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "forms/form_design.h"
#include "forms/route_binding.h"
#include "front/routes.h"

namespace orvanel::forms {
namespace {

// The form is part of the key because handler names repeat between forms: Button1Click alone would
// not tell one form's handler from another's.
std::string Key(const char* form, const char* handler) { return std::string(form) + "." + handler; }

// Compares the two tables in both directions. The first loop finds routes whose handler is missing
// and collects the pairs it meets, and the second finds handlers that no route leads to.
TEST(RouteTable, EveryDesignedRouteNamesAHandlerAndEveryHandlerIsReached) {
  std::set<std::string> reached;
  for (std::size_t f = 0; f < FormCount(); ++f) {
    const FormDesign& form = AllForms()[f];
    for (int i = 0; i < form.routeCount; ++i) {
      const RouteDesign& route = form.routes[i];
      EXPECT_NE(FindRouteHandler(form.name, route.handler), nullptr) << Key(form.name, route.handler);
      // Several controls may share one handler. The set keeps such a pair once, so the count below
      // is either 0 or 1.
      reached.insert(Key(form.name, route.handler));
    }
  }
  for (std::size_t i = 0; i < RouteEntryCount(); ++i) {
    const RouteEntry& entry = RouteEntries()[i];
    EXPECT_EQ(reached.count(Key(entry.form, entry.handler)), 1u)
        << Key(entry.form, entry.handler) << " is reached by no route of the .ui files";
  }
}

// The lookup goes by the pair of form and handler: FormShow exists for TForm3 and must not be
// found under TForm1.
TEST(RouteTable, UnknownFormsAndHandlersResolveToNothing) {
  EXPECT_EQ(FindRouteHandler("TForm1", "FormShow"), nullptr);
  EXPECT_EQ(FindRouteHandler("TForm9", "Button1Click"), nullptr);
  EXPECT_NE(FindRouteHandler("TForm3", "FormShow"), nullptr);
}

TEST(RouteBinding, ReportsRoutesWithoutHandlerOrSender) {
  const FormDesign* form = FindForm("TForm4");
  ASSERT_NE(form, nullptr);
  std::vector<std::string> attached;
  // An empty function is how a resolver says that it has no handler. The other names get a
  // callable that does nothing, since the test looks at binding and never fires an event.
  const RouteResolver noShow = [](const char*, const char* handler) -> std::function<void()> {
    if (std::string(handler) == "FormShow") return {};
    return [] {};
  };
  const RouteAttach attach = [&attached](const RouteDesign& route, std::function<void()>) {
    attached.push_back(route.handler);
    return true;
  };
  // A route without a handler is reported as form, sender, event and handler, and is not passed to
  // attach, so the list checked next holds Button1Click alone.
  EXPECT_EQ(BindRoutes(*form, noShow, attach),
            std::vector<std::string>{"TForm4: TForm4 Show -> FormShow"});
  EXPECT_EQ(attached, std::vector<std::string>{"Button1Click"});
  // Returning false says that the toolkit could not connect the sender. Such a route is reported
  // in the same wording as an unresolved one, and here both appear in one result.
  const RouteAttach refuse = [](const RouteDesign&, std::function<void()>) { return false; };
  EXPECT_EQ(BindRoutes(*form, noShow, refuse),
            (std::vector<std::string>{"TForm4: Button1 Click -> Button1Click",
                                      "TForm4: TForm4 Show -> FormShow"}));
}

}  // namespace
}  // namespace orvanel::forms
