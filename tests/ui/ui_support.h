// Shared pieces of the window tests: the offscreen application, an app
// context for any variant, a port list to inject and widget lookup by name.
#pragma once
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QThread>
#include <QLabel>
#include <QPalette>
#include <QWidget>
#include <cstdlib>

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/udp_probe.h"
#include "support/fake_ports.h"
#include "support/temp_dir.h"
#include "support/test_identities.h"
#include "support/test_image_set.h"
#include "shell/settings_backend.h"
#include "ui/agreement_dialog.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/port_dialog.h"
#include "ui/upgrade_window.h"
#include "ui/version_dialog.h"

namespace orvanel::uitest {

// Identities that pick each variant.
using testing::FakePortSource;
using testing::kLoaderIdentity;
using testing::kUpdaterIdentity;
using testing::kUpgradeIdentity;

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "ui_tests";
  static char* argv[] = {name, nullptr};
  if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance())) return *existing;
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // Never destroyed: Qt's own globals may be gone by the time statics are.
  static QApplication* application = new QApplication(argc, argv);
  return *application;
}


struct AppOptions {
  std::optional<std::string> identity;  // nullopt: the test set's own
  bool noIdentity = false;              // a build without identity
  std::vector<std::string> arguments;
  std::vector<PortDevice> ports;
  std::uint16_t notifierPort = 0;  // 0: a port nobody uses
  PortPathResolver portPaths;
  const GeneratedImageSet* imageSet = nullptr;
  bool realErrorBoxes = false;  // false: port error boxes are recorded in portErrors
};

// A UDP port that was free a moment ago.
inline std::uint16_t FreeUdpPort() { return testing::FreePort(); }

// One test's settings folder, the recorded port error boxes and the context.
class TestApp {
 public:
  explicit TestApp(AppOptions options = AppOptions());
  explicit TestApp(const char* identity) : TestApp(WithIdentity(identity)) {}
  ~TestApp();

  AppContext& operator*() { return *app_; }
  AppContext* operator->() { return app_.get(); }
  const std::string& SettingsRoot() const { return settings_.path(); }
  std::unique_ptr<SettingsBackend> Settings() const;
  std::vector<std::string> portErrors;

  // Builds the context (and its forms); separate so a test can store a setting first.
  AppContext& Create(bool createForms = true);

 private:
  static AppOptions WithIdentity(const char* identity) {
    AppOptions options;
    options.identity = identity;
    return options;
  }

  AppOptions options_;
  testing::TempDir settings_;
  std::unique_ptr<AppContext> app_;
};

template <typename T = QWidget>
T* Find(QWidget* form, const char* name) {
  return form ? form->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

inline QColor TextColour(const QWidget* w) { return w->palette().color(QPalette::WindowText); }
inline QColor BackColour(const QWidget* w) { return w->palette().color(QPalette::Window); }
inline QColor Rgb(Colour c) { return ToQColor(c, QPalette()); }
inline std::string Text(const QLabel* label) { return label->text().toStdString(); }

// Whether a font has a designed height: a negative one is the pixel size; a
// positive one is the cell, ascent plus descent, which one pixel more overflows.
inline ::testing::AssertionResult HasDesignedHeight(const QFont& font, int height) {
  if (height < 0) {
    if (font.pixelSize() == -height) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel size " << font.pixelSize();
  }
  const auto cell = [&font](int pixelSize) {
    QFont sized = font;
    sized.setPixelSize(pixelSize);
    const QFontMetrics metrics(sized);
    return metrics.ascent() + metrics.descent();
  };
  if (cell(font.pixelSize()) <= height && cell(font.pixelSize() + 1) > height) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel size " << font.pixelSize() << " has a cell of "
                                       << cell(font.pixelSize()) << " for a height of " << height;
}

// Processes events until pred holds or ms passed.
template <typename Pred>
bool WaitFor(Pred pred, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!pred()) {
    if (timer.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QThread::msleep(2);
  }
  return true;
}

}  // namespace orvanel::uitest
