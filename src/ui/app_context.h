// The process-wide state of one run of the GUI program: the port table, the
// image store, the protocol, the presenter, the notifier and the forms. Tests
// build one per case with the identity, images, settings, port source and
// command line they need.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "images/boot_parameters.h"
#include "images/generated_image_set.h"
#include "images/image_table.h"
#include "notify/udp_notifier.h"
#include "protocol/protocol.h"
#include "serial/port_discovery.h"
#include "serial/port_driver.h"
#include "shell/identity.h"
#include "shell/settings_backend.h"
#include "ui/qt_presenter.h"

class QWidget;

namespace orvanel {

class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TForm5;
class TForm6;

struct AppSetup {
  const GeneratedImageSet* imageSet = nullptr;  // null: BuiltInImageSet()
  // Set: replaces the image set's identity (nullopt inside: a build without one).
  std::optional<std::optional<std::string>> identity;
  std::unique_ptr<SettingsBackend> settings;     // null: the build's backend
  std::unique_ptr<PortDeviceSource> portSource;  // null: the platform's
  std::vector<std::string> arguments;            // the command line after the program name
  std::uint16_t notifierPort = kNotifierPort;
  PortPathResolver portPaths;  // null: port map and fixed table
  ErrorBoxFn portErrorBox;     // null: a message box
};

class AppContext {
 public:
  explicit AppContext(AppSetup setup);
  ~AppContext();
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  const std::optional<std::string>& BuildIdentity() const { return buildIdentity_; }
  const std::string& IdentityText() const { return identityText_; }
  WindowVariant Variant() const { return variant_; }
  const GeneratedImageSet& ImageSet() const { return imageSet_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }

  // Creates the forms in start-up order: the variant's front window, then
  // TForm1 to TForm4. Stops after a front window whose creation failed.
  void CreateForms();
  // Form6 if set, else Form5, else Form1.
  QWidget* FrontWindow() const;

  // The saved port of this variant.
  std::string ReadPortSetting();
  void WritePortSetting(std::int16_t port);

  // Starts the notifier when the command line asks for it. False when its
  // port could not be opened; StartupError() then says why.
  bool StartNotifier();
  const std::string& StartupError() const { return startupError_; }

  // The front window is closing: any run stops at its next wait and the
  // program ends once the running handler has returned.
  void FrontWindowClosing();
  bool ShuttingDown() const { return shuttingDown_; }

  // Form instance variables: Form5 and Form6 only in their variants.
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;
  TForm3* Form3 = nullptr;
  TForm4* Form4 = nullptr;
  TForm5* Form5 = nullptr;
  TForm6* Form6 = nullptr;

  std::string ApplicationTitle;  // the task-bar text
  std::int16_t AgreementAccepted = 0;

 private:
  void PumpEvents();

  GeneratedImageSet imageSet_;
  std::optional<std::string> buildIdentity_;
  std::string identityText_;
  WindowVariant variant_;
  std::vector<std::string> arguments_;
  std::uint16_t notifierPort_;
  std::unique_ptr<SettingsBackend> settings_;
  std::string startupError_;
  bool shuttingDown_ = false;

 public:
  // Process-wide state of the core, in the order it is built.
  PortDriver ports;
  ImageStore images;
  BootParameters boot;
  QtStatusPresenter presenter;
  Protocol protocol;
  PortDiscovery discovery;
  std::unique_ptr<UdpNotifier> notifier;

 private:
  std::vector<std::unique_ptr<QWidget>> forms_;  // owned; destroyed first
};

}  // namespace orvanel
