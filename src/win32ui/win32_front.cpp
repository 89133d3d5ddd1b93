#include "win32ui/win32_front.h"

#include <cstdlib>
#include <cstring>

#include "front/routes.h"
#include "record/system_log.h"
#include "win32ui/route_binding.h"
#include "win32ui/views_win32.h"

namespace orvanel::win32 {

namespace {

// Gives a reference, so callers need no null test; an unknown name ends the program.
const forms::FormDesign& DesignOf(const char* name) {
  const forms::FormDesign* design = forms::FindForm(name);
  // The form table is generated from the same .ui files this code names.
  if (design == nullptr) std::abort();
  return *design;
}

}  // namespace

template <typename View, typename... Args>
View* Win32Front::Make(Args&&... args) {
  auto view = std::make_shared<View>(std::forward<Args>(args)...);
  // Taken before the move, which leaves view empty. The pointer stays good until views_ is cleared
  // in the destructor.
  View* raw = view.get();
  views_.push_back(std::move(view));
  return raw;
}

Win32Front::Win32Front(FlowSetup setup, Win32Host& host, const RoutesFor& routes) : host_(host) {
  setup.host = &host;
  setup.frontEnd = "win32";  // the service record's name for these windows
  setup.systemLog = SendToSystemLog;
  flow_ = std::make_unique<Flow>(std::move(setup));
  // Start-up order: the variant's front window, then TForm1 to TForm4.
  HWND front = nullptr;
  HWND owner = application_.Handle();
  if (flow_->Variant() == WindowVariant::Upgrade) front = AddForm("TForm5", owner).Handle();
  if (flow_->Variant() == WindowVariant::Loader) front = AddForm("TForm6", owner).Handle();
  FormWindow& main = AddForm("TForm1", owner);
  if (front == nullptr) front = main.Handle();
  AddForm("TForm2", front);
  AddForm("TForm3", front);
  AddForm("TForm4", front);
  // Before the creation steps, which may already show a dialog.
  Route(routes(*flow_));
  if (!routeError_.empty()) return;
  flow_->CreateForms(BuildViews());
  application_.SetTitle(host_.ApplicationTitle());
  application_.SetFront(front);
}

Win32Front::~Win32Front() {
  flow_.reset();  // its forms refer to the views and windows below
  // Views hold references into the forms, so they go before them.
  views_.clear();
  forms_.clear();
}

FormWindow& Win32Front::AddForm(const char* name, HWND owner) {
  // Each form sits behind its own pointer, so the reference returned here stays good when the
  // vector grows.
  forms_.push_back(std::make_unique<FormWindow>(DesignOf(name), owner));
  return *forms_.back();
}

// Null for a form this variant did not create, which BuildViews uses to tell whether TForm5 and
// TForm6 exist.
FormWindow* Win32Front::Form(const char* name) const {
  for (const auto& form : forms_) {
    if (std::strcmp(form->Design().name, name) == 0) return form.get();
  }
  return nullptr;
}

// Looked up on each call from the flow's current front, with TForm1 for the updater.
FormWindow* Win32Front::Front() const {
  switch (flow_->Front().kind) {
    case WindowVariant::Loader: return Form("TForm6");
    case WindowVariant::Upgrade: return Form("TForm5");
    case WindowVariant::Updater: break;
  }
  return Form("TForm1");
}

// The brace lists are matched by position, so their order must follow the members of each view
// struct. Two views of the same type that are swapped would still compile.
FormViews Win32Front::BuildViews() {
  FormViews v;
  FormWindow& f1 = *Form("TForm1");
  v.main = {Make<Win32Window>(f1),           Make<Win32Button>(f1, "Button1"),
            Make<Win32Button>(f1, "Button2"), Make<Win32MenuItem>(f1, "S1"),
            Make<Win32Label>(f1, "Label1"),   Make<Win32Label>(f1, "Label2"),
            Make<Win32Label>(f1, "Label3"),   Make<Win32Label>(f1, "Label4"),
            Make<Win32Control>(f1, "Image1"), Make<Win32Control>(f1, "Image2"),
            Make<Win32ProgressBar>(f1, "ProgressBar1"), Make<Win32StatusBar>(f1, "StatusBar1")};
  FormWindow& f2 = *Form("TForm2");
  // A group box is driven as a label and a check box as a button, since those views offer the
  // calls they need.
  v.agreement = {Make<Win32Window>(f2),          Make<Win32Label>(f2, "Label1"),
                 Make<Win32Label>(f2, "Label2"), Make<Win32Label>(f2, "GroupBox1"),
                 Make<Win32TextBox>(f2, "RichEdit1"), Make<Win32Button>(f2, "CheckBox1"),
                 Make<Win32Button>(f2, "Button1"),    Make<Win32Button>(f2, "Button2")};
  FormWindow& f3 = *Form("TForm3");
  v.portDialog = {Make<Win32Window>(f3), Make<Win32Combo>(f3, "ComboBox1"),
                  Make<Win32Combo>(f3, "ComboBox2")};
  FormWindow& f4 = *Form("TForm4");
  v.versionDialog = {Make<Win32Window>(f4), Make<Win32List>(f4, "ListBox1")};
  // Without this form v.upgrade keeps its default value; the same holds for v.loader below.
  if (FormWindow* f5 = Form("TForm5")) {
    v.upgrade = {Make<Win32Window>(*f5),
                 Make<Win32Button>(*f5, "Button1"),
                 Make<Win32Button>(*f5, "Button2"),
                 Make<Win32Label>(*f5, "Panel1"),
                 Make<Win32ProgressBar>(*f5, "ProgressBar1"),
                 Make<Win32ProgressBar>(*f5, "ProgressBar2"),
                 Make<Win32StatusBar>(*f5, "StatusBar1")};
  }
  if (FormWindow* f6 = Form("TForm6")) {
    v.loader = {Make<Win32Window>(*f6),          Make<Win32Button>(*f6, "Button1"),
                Make<Win32Button>(*f6, "Button2"), Make<Win32Label>(*f6, "Label1"),
                Make<Win32Label>(*f6, "Label5"),  Make<Win32Label>(*f6, "Label6"),
                Make<Win32Label>(*f6, "Label7"),  Make<Win32Control>(*f6, "Image1"),
                Make<Win32ProgressBar>(*f6, "ProgressBar1"),
                Make<Win32StatusBar>(*f6, "StatusBar1")};
  }
  return v;
}

// Every action goes to its form's handler and nothing else, as the forms'
// designs route them; a handler of a form whose flow is null does nothing.
void Win32Front::Route(const RouteResolver& handlers) {
  std::vector<std::string> unbound;
  for (const auto& form : forms_) {
    for (std::string& route : BindRoutes(*form, handlers)) unbound.push_back(std::move(route));
  }
  routeError_ = UnboundRoutesError(unbound);
}

void Win32Front::Run() {
  application_.ShowButton();
  Front()->Show();
  host_.RunLoop();
}

}  // namespace orvanel::win32
