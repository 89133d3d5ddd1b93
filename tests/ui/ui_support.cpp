/*
 * Builds the application context for the window tests from the options a test chose. The
 * constructor only makes sure a QApplication exists; Create fills a FlowSetup, putting test
 * defaults where an option is unset. Settings and Create use the same folder, so a value written
 * before Create is there for the new context.
 */
#include "ui_support.h"

namespace orvanel::uitest {

TestApp::TestApp(AppOptions options) : options_(std::move(options)) { App(); }

TestApp::~TestApp() = default;

std::unique_ptr<SettingsBackend> TestApp::Settings() const {
  return MakeFileSettingsBackend(settings_.path());
}

AppContext& TestApp::Create(bool createForms) {
  FlowSetup setup;
  setup.imageSet = options_.imageSet ? options_.imageSet : &TestImageSet();
  // noIdentity wins over a given identity; with neither, the field keeps its default.
  if (options_.noIdentity) {
    setup.identity = std::optional<std::string>();
  } else if (options_.identity) {
    setup.identity = options_.identity;
  }
  setup.settings = Settings();
  setup.portSource = std::make_unique<FakePortSource>(options_.ports);
  setup.arguments = options_.arguments;
  setup.notifierPort = options_.notifierPort ? options_.notifierPort : FreeUdpPort();
  setup.portPaths = options_.portPaths ? options_.portPaths : [](int) { return std::string(); };
  ErrorBoxFn portErrorBox;
  if (!options_.realErrorBoxes) {
    portErrorBox = [this](const std::string& text, const std::string&, unsigned) {
      portErrors.push_back(text);
      return 1;
    };
  }
  app_ = std::make_unique<AppContext>(std::move(setup), std::move(portErrorBox));
  if (createForms) app_->CreateForms();
  return *app_;
}

}  // namespace orvanel::uitest
