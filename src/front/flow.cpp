/*
 * Builds the shared state of one run from a FlowSetup, substituting defaults for parts the setup
 * leaves unset, and then owns the form flows that work on it. Construction picks the identity and,
 * unless the setup names a variant, selects that from the identity; CreateForms uses the variant
 * to decide which forms exist. Closing the front window sets a lasting shutdown flag, which
 * PumpEvents turns into an abort request after each later pump.
 */
#include "front/flow.h"

#include "build_settings.h"
#include "front/agreement_flow.h"
#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/port_dialog_flow.h"
#include "front/upgrade_window_flow.h"
#include "front/version_dialog_flow.h"
#include "shell/setting_number.h"
#include "shell/settings_store.h"

namespace orvanel {
namespace {

std::optional<std::string> ChooseIdentity(const FlowSetup& setup, const GeneratedImageSet& set) {
  if (setup.identity) return *setup.identity;
  if (set.buildIdentity == nullptr) return std::nullopt;
  return std::string(set.buildIdentity);
}

// The pointer borrows the optional's string, so it is valid only while that string lives
// unchanged; the constructor passes the buildIdentity_ member, not a temporary.
const char* IdentityOrNull(const std::optional<std::string>& identity) {
  return identity ? identity->c_str() : nullptr;
}

std::unique_ptr<PortDeviceSource> PortSourceOrPlatform(std::unique_ptr<PortDeviceSource> source) {
  return source ? std::move(source) : MakePlatformPortSource();
}

}  // namespace

// Members initialise in declaration order, so buildIdentity_ must stay declared after imageSet_
// and before identityText_ and variant_, which read it. The body uses arguments_ and settings_
// because setup's own copies have been moved from by then.
Flow::Flow(FlowSetup setup)
    : host_(*setup.host),
      reporter_(setup.presenter ? *setup.presenter : presenter),
      imageSet_(setup.imageSet ? *setup.imageSet : BuiltInImageSet()),
      buildIdentity_(ChooseIdentity(setup, imageSet_)),
      identityText_(orvanel::IdentityText(IdentityOrNull(buildIdentity_))),
      variant_(setup.variant ? *setup.variant : SelectWindowVariant(IdentityOrNull(buildIdentity_))),
      arguments_(std::move(setup.arguments)),
      notifierPort_(setup.notifierPort),
      settings_(setup.settings ? std::move(setup.settings) : MakeSettingsBackend()),
      images(build::kImageKeyConstant),
      presenter(*this),
      protocol(ports, images, boot, reporter_,
               [this] { PumpEvents(); }, build::kAccessToken),
      discovery(PortSourceOrPlatform(std::move(setup.portSource))) {
  if (setup.portPaths) ports.SetPathResolver(std::move(setup.portPaths));
  if (!setup.frontEnd.empty()) {
    const int variantIndex = VariantIndex(variant_);
    recorder = std::make_unique<ServiceRecorder>(
        setup.frontEnd, ChooseRecordTargets(arguments_, ReadSetting(*settings_, "log", variantIndex),
                                            ReadSetting(*settings_, "syslog", variantIndex)),
        std::move(setup.systemLog));
  }
  ports.SetErrorBox([this](const std::string& text, const std::string& caption, unsigned) {
    host_.MessageBox(text, caption, BoxStyle::Plain);
    return 1;  // IDOK
  });
}

// Defined here, where the form flow classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete one.
Flow::~Flow() = default;

void Flow::CreateForms(const FormViews& views) {
  if (variant_ == WindowVariant::Upgrade) {
    upgrade_ = std::make_unique<UpgradeWindowFlow>(*this, views.upgrade);
    Form5 = upgrade_.get();
  } else if (variant_ == WindowVariant::Loader) {
    loader_ = std::make_unique<LoaderWindowFlow>(*this, views.loader);
    Form6 = loader_.get();
  }
  // Both early returns leave the later form pointers null, so code that reaches a form through
  // Flow has to allow for that.
  if (!startupError_.empty()) return;
  main_ = std::make_unique<MainWindowFlow>(*this, views.main);
  Form1 = main_.get();
  if (!startupError_.empty()) return;
  agreement_ = std::make_unique<AgreementFlow>(*this, views.agreement);
  Form2 = agreement_.get();
  portDialog_ = std::make_unique<PortDialogFlow>(*this, views.portDialog);
  Form3 = portDialog_.get();
  versionDialog_ = std::make_unique<VersionDialogFlow>(*this, views.versionDialog);
  Form4 = versionDialog_.get();
}

namespace {

template <typename WindowFlow>
FrontWindow FrontOf(WindowVariant kind, WindowFlow* form) {
  // The lambdas keep the raw form pointer, so a FrontWindow must not be used after its form is
  // destroyed.
  return {kind, form->Views().Window, [form] { form->Button1Click(); },
          [form] { return form->LastSearchResult(); }};
}

}  // namespace

FrontWindow Flow::Front() const {
  // Form1 also exists beside Form5 or Form6 in their variants, so testing it first would hide the
  // real front window.
  if (Form6) return FrontOf(WindowVariant::Loader, Form6);
  if (Form5) return FrontOf(WindowVariant::Upgrade, Form5);
  if (Form1) return FrontOf(WindowVariant::Updater, Form1);
  return {};
}

std::string Flow::ReadPortSetting() {
  return ReadSetting(*settings_, kPortSettingName, VariantIndex(variant_));
}

void Flow::WritePortSetting(std::int16_t port) {
  WriteSetting(*settings_, kPortSettingName, FormatSettingNumber(port), VariantIndex(variant_));
}

bool Flow::StartNotifier() {
  NotifierStart start = StartUdpNotifier(arguments_, notifierPort_);
  if (start.error != 0) {
    startupError_ = NotifierErrorText(notifierPort_, start.error);
    return false;
  }
  notifier = std::move(start.notifier);
  return true;
}

void Flow::FrontWindowClosing() {
  shuttingDown_ = true;
  protocol.AbortRequested = 1;
  host_.Quit();
}

void Flow::PumpEvents() {
  // Handlers can run inside this call and set shuttingDown_, so the test has to follow it; testing
  // first would miss a close until the next pump.
  host_.ProcessEvents();
  // A run must not outlive its window: every later wait sees a stop.
  if (shuttingDown_) protocol.AbortRequested = 1;
}

}  // namespace orvanel
