#include "ui/app_context.h"


#include "front/routes.h"
#include "record/system_log.h"
#include "ui/agreement_dialog.h"
#include "ui/design.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/port_dialog.h"
#include "ui/route_binding.h"
#include "ui/upgrade_window.h"
#include "ui/version_dialog.h"

// The pictures live in a static library: register them explicitly.
static void InitUiResources() { Q_INIT_RESOURCE(ui); }

namespace orvanel {
namespace {

FlowSetup WithHost(FlowSetup setup, QtHost& host) {
  setup.host = &host;
  setup.frontEnd = "qt";  // the service record's name for these windows
  setup.systemLog = SendToSystemLog;
  return setup;
}

QtHost& WithBoxes(QtHost& host, ErrorBoxFn portErrorBox) {
  if (portErrorBox) {
    host.plainBox = [box = std::move(portErrorBox)](const std::string& text,
                                                    const std::string& caption) {
      box(text, caption, 0);
    };
  }
  return host;
}

template <typename Form>
Form* Keep(std::vector<std::unique_ptr<QWidget>>& forms, std::unique_ptr<Form> form) {
  Form* kept = form.get();
  forms.push_back(std::move(form));
  return kept;
}

// Before the creation steps, which may already show a dialog.
void Route(QWidget* form, const RouteResolver& routes, std::vector<std::string>& unbound) {
  if (form == nullptr) return;
  for (std::string& route : BindRoutes(form, routes)) unbound.push_back(std::move(route));
}

}  // namespace

AppContext::AppContext(FlowSetup setup, ErrorBoxFn portErrorBox)
    : flow_(WithHost(std::move(setup), WithBoxes(host_, std::move(portErrorBox)))) {
  InitUiResources();
  InstallFontSubstitutes();
}

AppContext::~AppContext() {
  // The windows go first: their handlers may still refer to the flow.
  while (!forms_.empty()) forms_.pop_back();
}

void AppContext::CreateForms() { CreateForms(FlowRoutes(flow_)); }

void AppContext::CreateForms(const RouteResolver& routes) {
  const WindowVariant variant = flow_.Variant();
  FormViews views;
  TForm5* form5 = nullptr;
  TForm6* form6 = nullptr;
  std::vector<std::string> unbound;
  if (variant == WindowVariant::Upgrade) {
    form5 = Keep(forms_, std::make_unique<TForm5>(*this));
    views.upgrade = form5->Views();
  } else if (variant == WindowVariant::Loader) {
    form6 = Keep(forms_, std::make_unique<TForm6>(*this));
    views.loader = form6->Views();
  }
  auto form1 = std::make_unique<TForm1>(*this);
  auto form2 = std::make_unique<TForm2>(*this);
  auto form3 = std::make_unique<TForm3>(*this);
  auto form4 = std::make_unique<TForm4>(*this);
  views.main = form1->Views();
  views.agreement = form2->Views();
  views.portDialog = form3->Views();
  views.versionDialog = form4->Views();
  for (QWidget* form : {static_cast<QWidget*>(form5), static_cast<QWidget*>(form6),
                        static_cast<QWidget*>(form1.get()), static_cast<QWidget*>(form2.get()),
                        static_cast<QWidget*>(form3.get()), static_cast<QWidget*>(form4.get())}) {
    Route(form, routes, unbound);
  }
  routeError_ = UnboundRoutesError(unbound);
  if (!routeError_.empty()) return;
  flow_.CreateForms(views);
  Form5 = form5;
  Form6 = form6;
  // A front window whose creation failed is the last form there is.
  if (flow_.Form1 == nullptr) return;
  Form1 = Keep(forms_, std::move(form1));
  if (flow_.Form2 == nullptr) return;
  Form2 = Keep(forms_, std::move(form2));
  Form3 = Keep(forms_, std::move(form3));
  Form4 = Keep(forms_, std::move(form4));
  // Owned by the front window, as native dialogs are: above it and without
  // taskbar buttons of their own. They are destroyed before it (forms_ order).
  QWidget* front = FrontWindow();
  for (QWidget* dialog : {static_cast<QWidget*>(Form2), static_cast<QWidget*>(Form3),
                          static_cast<QWidget*>(Form4)}) {
    dialog->setParent(front, dialog->windowFlags());
  }
}

QWidget* AppContext::FrontWindow() const {
  switch (flow_.Front().kind) {
    case WindowVariant::Loader: return Form6;
    case WindowVariant::Upgrade: return Form5;
    case WindowVariant::Updater: break;
  }
  return Form1;
}

}  // namespace orvanel
