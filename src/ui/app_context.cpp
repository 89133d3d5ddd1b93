#include "ui/app_context.h"

#include <QApplication>
#include <QMessageBox>

#include "build_settings.h"
#include "shell/setting_number.h"
#include "shell/settings_store.h"
#include "ui/about_dialog.h"
#include "ui/design.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/serial_setup_dialog.h"
#include "ui/text.h"
#include "ui/upgrade_window.h"
#include "ui/version_dialog.h"

// The pictures and texts live in a static library: register them explicitly.
static void InitUiResources() { Q_INIT_RESOURCE(ui); }

namespace orvanel {
namespace {

std::optional<std::string> ChooseIdentity(const AppSetup& setup, const GeneratedImageSet& set) {
  if (setup.identity) return *setup.identity;
  if (set.buildIdentity == nullptr) return std::nullopt;
  return std::string(set.buildIdentity);
}

const char* IdentityOrNull(const std::optional<std::string>& identity) {
  return identity ? identity->c_str() : nullptr;
}

std::unique_ptr<PortDeviceSource> PortSourceOrPlatform(std::unique_ptr<PortDeviceSource> source) {
  return source ? std::move(source) : MakePlatformPortSource();
}

int ShowPortErrorBox(const std::string& text, const std::string& caption, unsigned) {
  QMessageBox box(QMessageBox::Critical, ToQString(caption), ToQString(text), QMessageBox::Ok);
  return box.exec();
}

}  // namespace

AppContext::AppContext(AppSetup setup)
    : imageSet_(setup.imageSet ? *setup.imageSet : BuiltInImageSet()),
      buildIdentity_(ChooseIdentity(setup, imageSet_)),
      identityText_(orvanel::IdentityText(IdentityOrNull(buildIdentity_))),
      variant_(SelectWindowVariant(IdentityOrNull(buildIdentity_))),
      arguments_(std::move(setup.arguments)),
      notifierPort_(setup.notifierPort),
      settings_(setup.settings ? std::move(setup.settings) : MakeSettingsBackend()),
      images(build::kImageKeyConstant),
      presenter(*this),
      protocol(ports, images, boot, presenter, [this] { PumpEvents(); }, build::kAccessToken),
      discovery(PortSourceOrPlatform(std::move(setup.portSource))) {
  if (setup.portPaths) ports.SetPathResolver(std::move(setup.portPaths));
  ports.SetErrorBox(setup.portErrorBox ? std::move(setup.portErrorBox) : ErrorBoxFn(ShowPortErrorBox));
  InitUiResources();
  InstallFontSubstitutes();
}

AppContext::~AppContext() {
  // The windows go first: their handlers may still refer to the state below.
  while (!forms_.empty()) forms_.pop_back();
}

void AppContext::CreateForms() {
  if (variant_ == WindowVariant::Upgrade) {
    auto form = std::make_unique<TForm5>(*this);
    Form5 = form.get();
    forms_.push_back(std::move(form));
  } else if (variant_ == WindowVariant::Loader) {
    auto form = std::make_unique<TForm6>(*this);
    Form6 = form.get();
    forms_.push_back(std::move(form));
  }
  if (!startupError_.empty()) return;
  auto form1 = std::make_unique<TForm1>(*this);
  Form1 = form1.get();
  forms_.push_back(std::move(form1));
  if (!startupError_.empty()) return;
  auto form2 = std::make_unique<TForm2>(*this);
  Form2 = form2.get();
  forms_.push_back(std::move(form2));
  auto form3 = std::make_unique<TForm3>(*this);
  Form3 = form3.get();
  forms_.push_back(std::move(form3));
  auto form4 = std::make_unique<TForm4>(*this);
  Form4 = form4.get();
  forms_.push_back(std::move(form4));
}

QWidget* AppContext::FrontWindow() const {
  if (Form6) return Form6;
  if (Form5) return Form5;
  return Form1;
}

std::string AppContext::ReadPortSetting() {
  return ReadSetting(*settings_, kPortSettingName, VariantIndex(variant_));
}

void AppContext::WritePortSetting(std::int16_t port) {
  WriteSetting(*settings_, kPortSettingName, FormatSettingNumber(port), VariantIndex(variant_));
}

bool AppContext::StartNotifier() {
  NotifierStart start = StartUdpNotifier(arguments_, notifierPort_);
  if (start.error != 0) {
    startupError_ = NotifierErrorText(notifierPort_, start.error);
    return false;
  }
  notifier = std::move(start.notifier);
  return true;
}

void AppContext::FrontWindowClosing() {
  shuttingDown_ = true;
  protocol.AbortRequested = 1;
  QCoreApplication::quit();
}

void AppContext::PumpEvents() {
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // A run must not outlive its window: every later wait sees a stop.
  if (shuttingDown_) protocol.AbortRequested = 1;
}

}  // namespace orvanel
