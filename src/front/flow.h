// The program's flow behind every front end: the process-wide state of one
// run (ports, images, protocol, presenter, notifier, settings) and the forms'
// behaviour, free of any toolkit.
//
// How a front end drives it:
//  1. Implement FrontHost (event pump, message boxes, application title,
//     quit) and the control views of views.h over the toolkit's widgets.
//  2. Build a Flow from a FlowSetup that names the host. Variant() says which
//     front window the build presents.
//  3. Create the toolkit's windows hidden (the Upgrade or Loader window only
//     in its variant, the main window and the three dialogs always), fill a
//     FormViews with their controls and call CreateForms(views) once. It runs
//     every form's creation steps in start-up order. When StartupError() is
//     then non-empty, show it and end the program.
//  4. Show Front().view and run the toolkit's message loop until
//     FrontHost::Quit is called.
//  5. Route every user action to the form's handler and nothing else: bind
//     each form's designed routes (FormDesign::routes, from the .ui files'
//     connections) through FlowRoutes (routes.h). A form pointer of a form
//     the variant does not create stays null; its handlers do nothing.
//  6. Button1Click of a front window returns only when the run is over: the
//     protocol calls FrontHost::ProcessEvents in every wait, and the Stop,
//     close and menu handlers run from inside it. A second start while one
//     runs is ignored by the flow.
//  7. Message boxes (port configuration errors) reach FrontHost::MessageBox.
//     Closing the front window calls FrontHost::Quit; the loop ends once the
//     running handler has returned.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "front/flow_presenter.h"
#include "front/form_views.h"
#include "front/service_record.h"
#include "images/boot_parameters.h"
#include "images/generated_image_set.h"
#include "images/image_table.h"
#include "notify/udp_notifier.h"
#include "protocol/protocol.h"
#include "serial/port_discovery.h"
#include "serial/port_driver.h"
#include "shell/identity.h"
#include "shell/settings_backend.h"

namespace orvanel {

class MainWindowFlow;
class AgreementFlow;
class PortDialogFlow;
class VersionDialogFlow;
class UpgradeWindowFlow;
class LoaderWindowFlow;

// The window the build presents and the user starts runs from.
// Empty while no front window has been created.
struct FrontWindow {
  WindowVariant kind = WindowVariant::Updater;
  WindowView* view = nullptr;
  std::function<void()> start;  // its start button; returns when the run is over
  std::function<std::int16_t()> lastSearchResult;
};

struct FlowSetup {
  FrontHost* host = nullptr;                     // required
  const GeneratedImageSet* imageSet = nullptr;  // null: BuiltInImageSet()
  // Set: replaces the image set's identity (nullopt inside: a build without one).
  std::optional<std::optional<std::string>> identity;
  std::unique_ptr<SettingsBackend> settings;     // null: the build's backend
  std::unique_ptr<PortDeviceSource> portSource;  // null: the platform's
  std::vector<std::string> arguments;            // the command line after the program name
  std::uint16_t notifierPort = kNotifierPort;
  PortPathResolver portPaths;  // null: port map and fixed table
  // Set: the protocol reports through it instead of the forms (a front end
  // without forms, such as the console).
  StatusPresenter* presenter = nullptr;
  // Set: this front window whatever the identity selects (the console's
  // --variant); unset: the identity's.
  std::optional<WindowVariant> variant;
  // The windows' service record names them by it ("qt", "win32"); empty:
  // no record (the console writes its own).
  std::string frontEnd;
  SystemLogSender systemLog;  // where --syslog sends the windows' records
};

class Flow {
 public:
  explicit Flow(FlowSetup setup);
  ~Flow();
  Flow(const Flow&) = delete;
  Flow& operator=(const Flow&) = delete;

  FrontHost& Host() { return host_; }
  const std::optional<std::string>& BuildIdentity() const { return buildIdentity_; }
  const std::string& IdentityText() const { return identityText_; }
  WindowVariant Variant() const { return variant_; }
  const GeneratedImageSet& ImageSet() const { return imageSet_; }
  const std::vector<std::string>& Arguments() const { return arguments_; }
  // Where the protocol reports: FlowSetup::presenter when given, else `presenter`.
  StatusPresenter& Reporter() { return reporter_; }

  // Runs the forms' creation in start-up order: the variant's front window,
  // then Form1 to Form4. Stops after a front window whose creation failed.
  void CreateForms(const FormViews& views);
  const std::string& StartupError() const { return startupError_; }
  // Form6 if set, else Form5, else Form1: the one place that decides it.
  FrontWindow Front() const;

  // The saved port of this variant.
  std::string ReadPortSetting();
  void WritePortSetting(std::int16_t port);

  // Starts the notifier when the command line asks for it. False when its
  // port could not be opened; StartupError() then says why.
  bool StartNotifier();

  // The front window is closing: any run stops at its next wait and the
  // program ends once the running handler has returned.
  void FrontWindowClosing();
  bool ShuttingDown() const { return shuttingDown_; }

  // Form instance variables: Form5 and Form6 only in their variants.
  MainWindowFlow* Form1 = nullptr;
  AgreementFlow* Form2 = nullptr;
  PortDialogFlow* Form3 = nullptr;
  VersionDialogFlow* Form4 = nullptr;
  UpgradeWindowFlow* Form5 = nullptr;
  LoaderWindowFlow* Form6 = nullptr;

  std::string ApplicationTitle;  // the task-bar text
  std::int16_t AgreementAccepted = 0;

 private:
  void PumpEvents();

  FrontHost& host_;
  StatusPresenter& reporter_;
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
  FlowPresenter presenter;
  Protocol protocol;
  PortDiscovery discovery;
  std::unique_ptr<UdpNotifier> notifier;
  std::unique_ptr<ServiceRecorder> recorder;  // null: the windows keep no record

 private:
  std::unique_ptr<MainWindowFlow> main_;
  std::unique_ptr<AgreementFlow> agreement_;
  std::unique_ptr<PortDialogFlow> portDialog_;
  std::unique_ptr<VersionDialogFlow> versionDialog_;
  std::unique_ptr<UpgradeWindowFlow> upgrade_;
  std::unique_ptr<LoaderWindowFlow> loader_;
};

}  // namespace orvanel
