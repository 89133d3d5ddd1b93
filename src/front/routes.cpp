/*
 * Turns a pair of form and handler names into a call on the flow. A constant table pairs the names
 * with small functions made from the Call template, and FindRouteHandler searches it. FlowRoutes
 * wraps that search for a binder: the names are resolved once, at binding, while the form itself
 * is looked up again at each event. A pair that is not in the table gives an empty function, and
 * UnboundRoutesError turns a list of such routes into one message.
 */
#include "front/routes.h"

#include <cstring>

#include "front/agreement_flow.h"
#include "front/flow.h"
#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/port_dialog_flow.h"
#include "front/upgrade_window_flow.h"
#include "front/version_dialog_flow.h"

namespace orvanel {
namespace {

// The form's flow is looked up at call time: it is set once the form's
// creation steps ran, and stays null for a form the variant leaves out.
template <auto Form, auto Handler>
void Call(Flow& flow) {
  // Each instantiation is a plain function with the RouteHandler signature, so the table needs no
  // captured state.
  if (auto* form = flow.*Form) (form->*Handler)();
}

// A new handler needs a row here, or its route resolves to nothing. The strings must match the
// designed names exactly, upper and lower case included.
constexpr RouteEntry kEntries[] = {
    {"TForm1", "Button1Click", Call<&Flow::Form1, &MainWindowFlow::Button1Click>},
    {"TForm1", "Button2Click", Call<&Flow::Form1, &MainWindowFlow::Button2Click>},
    {"TForm1", "S1Click", Call<&Flow::Form1, &MainWindowFlow::S1Click>},
    {"TForm1", "Label1DblClick", Call<&Flow::Form1, &MainWindowFlow::Label1DblClick>},
    {"TForm1", "FormClose", Call<&Flow::Form1, &MainWindowFlow::FormClose>},
    {"TForm2", "CheckBox1Click", Call<&Flow::Form2, &AgreementFlow::CheckBox1Click>},
    {"TForm2", "Button1Click", Call<&Flow::Form2, &AgreementFlow::Button1Click>},
    {"TForm2", "Button2Click", Call<&Flow::Form2, &AgreementFlow::Button2Click>},
    {"TForm2", "FormClose", Call<&Flow::Form2, &AgreementFlow::FormClose>},
    {"TForm3", "FormShow", Call<&Flow::Form3, &PortDialogFlow::FormShow>},
    {"TForm3", "Button1Click", Call<&Flow::Form3, &PortDialogFlow::Button1Click>},
    {"TForm3", "Button2Click", Call<&Flow::Form3, &PortDialogFlow::Button2Click>},
    {"TForm4", "FormShow", Call<&Flow::Form4, &VersionDialogFlow::FormShow>},
    {"TForm4", "Button1Click", Call<&Flow::Form4, &VersionDialogFlow::Button1Click>},
    {"TForm5", "Button1Click", Call<&Flow::Form5, &UpgradeWindowFlow::Button1Click>},
    {"TForm5", "Button2Click", Call<&Flow::Form5, &UpgradeWindowFlow::Button2Click>},
    {"TForm5", "SerialPort1Click", Call<&Flow::Form5, &UpgradeWindowFlow::SerialPort1Click>},
    {"TForm5", "FormClose", Call<&Flow::Form5, &UpgradeWindowFlow::FormClose>},
    {"TForm6", "Button1Click", Call<&Flow::Form6, &LoaderWindowFlow::Button1Click>},
    {"TForm6", "Button2Click", Call<&Flow::Form6, &LoaderWindowFlow::Button2Click>},
    {"TForm6", "ChangePort1Click", Call<&Flow::Form6, &LoaderWindowFlow::ChangePort1Click>},
    {"TForm6", "FormClose", Call<&Flow::Form6, &LoaderWindowFlow::FormClose>},
};

}  // namespace

const RouteEntry* RouteEntries() { return kEntries; }

std::size_t RouteEntryCount() { return sizeof kEntries / sizeof kEntries[0]; }

RouteHandler FindRouteHandler(const char* form, const char* handler) {
  for (const RouteEntry& entry : kEntries) {
    // Both names must match, since forms share handler names: Button1Click appears for all six.
    if (std::strcmp(entry.form, form) == 0 && std::strcmp(entry.handler, handler) == 0) {
      return entry.call;
    }
  }
  return nullptr;
}

RouteResolver FlowRoutes(Flow& flow) {
  return [&flow](const char* form, const char* handler) -> std::function<void()> {
    RouteHandler call = FindRouteHandler(form, handler);
    // Tests the table only. A form the variant leaves out still resolves, so its routes do not
    // count as unknown.
    if (call == nullptr) return {};
    // Keeps a reference to the flow, not a copy, and the handler pointer by value, so the bound
    // function does not depend on the name strings.
    return [&flow, call] { call(flow); };
  };
}

std::string UnboundRoutesError(const std::vector<std::string>& unbound) {
  if (unbound.empty()) return std::string();
  std::string text = "Internal error: designed routes without a control or handler:";
  // Each route goes on a line of its own below the heading.
  for (const std::string& route : unbound) text += "\n" + route;
  return text;
}

}  // namespace orvanel
