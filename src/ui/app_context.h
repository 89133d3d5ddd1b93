// One run of the Qt program: the flow with its process-wide state, the Qt
// host services and the forms. Tests build one per case with the identity,
// images, settings, port source and command line they need.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/flow.h"
#include "front/routes.h"
#include "ui/qt_host.h"

class QWidget;

namespace orvanel {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

class AppContext {
 public:
  // The flow's host is the context's own; a set `portErrorBox` stands in
  // for the box of a port that fails to open.
  explicit AppContext(FlowSetup setup, ErrorBoxFn portErrorBox = nullptr);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  Flow& flow() { return flow_; }
  const std::optional<std::string>& BuildIdentity() const { return flow_.BuildIdentity(); }
  const std::string& IdentityText() const { return flow_.IdentityText(); }
  WindowVariant Variant() const { return flow_.Variant(); }
  const GeneratedImageSet& ImageSet() const { return flow_.ImageSet(); }
  const std::vector<std::string>& Arguments() const { return flow_.Arguments(); }

  // Creates the forms in start-up order: the variant's front window, then
  // TForm1 to TForm4. Stops after a front window whose creation failed, and
  // before any creation step when a designed route is left unbound.
  void CreateForms();
  // The same with `routes` for the flow's handlers: tests leave one out.
  void CreateForms(const RouteResolver& routes);
  // The widget of the flow's front window.
  QWidget* FrontWindow() const;

  const std::string& StartupError() const {
    return routeError_.empty() ? flow_.StartupError() : routeError_;
  }
  bool ShuttingDown() const { return flow_.ShuttingDown(); }

  // Form instance variables: Form5 and Form6 only in their variants.
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  TForm6* Form6 = nullptr;

 private:
  QtHost host_;
  Flow flow_;
  std::string routeError_;
  std::vector<std::unique_ptr<QWidget>> forms_;  // owned; destroyed first
};

}  // namespace orvanel
