// Writes a PNG of every window and dialog: each front window idle, during a
// run, after a success and after a failure, against the simulated device.
// Usage: orvanel-screenshots <output folder>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "config.h"
#include "device.h"
#include "support/sim_devices.h"
#include "ui/panel_status_bar.h"
#include "ui/state_progress_bar.h"
#include "forms/form_design.h"
#include "support/picture_check.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Drives the real windows through simulated runs, saves a PNG at each stage and compares it with
// the form's design. main hands one Shooter to ShootVariant for five identities and then to
// ShootDialogs; its failure count becomes the exit code. ShootVariant depends on the click on
// Button1 returning only when the run is over, so the pictures taken during a run come from a
// timer that fires while the run processes events.
class Shooter {
 public:
  explicit Shooter(QString folder) : folder_(std::move(folder)) {}

  bool Save(QWidget* widget, const QString& name) {
    QCoreApplication::processEvents();
    const QString path = folder_ + "/" + name + ".png";
    const QImage image = widget->grab().toImage();
    const std::string fault = Fault(widget, image);
    if (!fault.empty()) std::printf("picture %s: %s\n", qPrintable(name), fault.c_str());
    // save comes first in the condition, so a faulty picture is still written for inspection; it
    // counts as a failure all the same.
    const bool ok = image.save(path) && fault.empty();
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    std::fflush(stdout);
    failures_ += ok ? 0 : 1;
    return ok;
  }
  int Failures() const { return failures_; }

 private:
  // Empty when the picture shows the form as designed (see PictureFault).
  static std::string Fault(QWidget* widget, const QImage& image) {
    const forms::FormDesign* design = forms::FindForm(widget->objectName().toUtf8().constData());
    // A widget without a design has nothing to be compared with, so it passes.
    if (design == nullptr) return std::string();
    // The image is in device pixels, while the design and the label geometry are in logical ones.
    // At a ratio of 2, a label at x 10 and 50 wide becomes a box at 20, 100 wide.
    const qreal scale = image.devicePixelRatio();
    auto scaled = [scale](int v) { return static_cast<int>(v * scale); };
    std::vector<testing::TextBox> boxes;
    for (QLabel* label : widget->findChildren<QLabel*>()) {
      // Hidden and blank labels draw no text, so they give no box to check.
      if (!label->isVisibleTo(widget) || label->text().trimmed().isEmpty()) continue;
      // A label's own position is relative to its parent, which need not be the form; mapTo gives
      // it in the form's coordinates.
      const QPoint at = label->mapTo(widget, QPoint(0, 0));
      boxes.push_back({label->objectName().toStdString(),
                       {scaled(at.x()), scaled(at.y()), scaled(label->width()), scaled(label->height())}});
    }
    return testing::PictureFault({0, 0, image.width(), image.height()}, scaled(design->clientWidth),
                                 scaled(design->clientHeight), boxes,
                                 [&image](int x, int y) { return static_cast<std::uint32_t>(image.pixel(x, y)); });
  }

  QString folder_;
  int failures_ = 0;
};

// One variant: idle, mid-run, success, failure.
void ShootVariant(Shooter& shooter, const char* identity, const QString& prefix) {
  // Captured by reference, because the application is created before any device exists and each
  // pass below starts a new device with its own path. It is declared ahead of app so that it
  // outlives the resolver.
  std::string devicePath;
  AppOptions options;
  options.identity = identity;
  options.portPaths = [&devicePath](int index) { return index == 0 ? devicePath : std::string(); };
  TestApp app(options);
  AppContext& ctx = app.Create();
  QWidget* front = ctx.FrontWindow();
  front->show();
  shooter.Save(front, prefix + "-idle");

  const std::vector<devsim::Failure> refused = {devsim::Failure::Refuse(3, 5)};
  for (bool failing : {false, true}) {
    devsim::Device device(testing::Device26K80(failing ? refused : std::vector<devsim::Failure>{}));
    if (device.Start() != 0) return;
    devicePath = device.SlavePath();
    bool grabbed = failing;  // one mid-run picture is enough
    bool stopped = false;
    auto* bar = Find<PanelStatusBar>(front, "StatusBar1");
    QTimer timer;
    // With an interval of 0 the timer fires whenever the run lets events through, so short stages
    // are not missed.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      // A multi-image START keeps looking for the next controller: picture
      // the first success, then stop it as the operator would.
      if (ctx.flow().images.MultiImageMode && !stopped && bar->PanelText(1) == "Program OK") {
        // Also tells the code after the click that the success picture has been taken.
        stopped = true;
        shooter.Save(front, prefix + "-success");
        Find<QPushButton>(front, "Button2")->click();
        return;
      }
      // Half of the image written: the bar shows a run under way. The search's
      // bar counts its 100 tries; the programming's counts the image's bytes.
      auto* progress = Find<StateProgressBar>(front, "ProgressBar1");
      // With a maximum of 4096, a value of 2047 doubles to 4094 and returns; 2048 is the first to
      // be pictured.
      if (grabbed || progress->maximum() <= 100 || progress->value() * 2 < progress->maximum()) return;
      grabbed = true;
      shooter.Save(front, prefix + "-running");
    });
    timer.start();
    Find<QPushButton>(front, "Button1")->click();
    // Save processes events, so the timer has to stop first or a tick could act after the run has
    // ended.
    timer.stop();
    // After a stopped multi-image run this would overwrite the success picture with the stopped
    // state, as both have the same file name.
    if (!stopped) shooter.Save(front, prefix + (failing ? "-failure" : "-success"));
  }
}

void ShootDialogs(Shooter& shooter) {
  AppOptions options;
  options.identity = kUpdaterIdentity;
  options.ports = {{true, "COM1", "Communications Port (COM1)"},
                   {true, "COM4", "USB Serial Port (COM4)"},
                   {true, "COM7", "Standard Serial over Bluetooth link (COM7)"}};
  TestApp app(options);
  AppContext& ctx = app.Create();
  // Port numbers count from zero, so 3 is COM4, the second entry of the list. It is set before the
  // dialog is shown.
  ctx.flow().protocol.SelectedPort = 3;
  ctx.Form3->show();
  shooter.Save(ctx.Form3, "dialog-port-setup");
  ctx.Form4->setWindowTitle("version list");
  ctx.Form4->show();
  shooter.Save(ctx.Form4, "dialog-version-list");
  ctx.Form2->show();
  shooter.Save(ctx.Form2, "dialog-agreement");
}

}  // namespace
}  // namespace orvanel::uitest

int main(int argc, char** argv) {
  using namespace orvanel::uitest;
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screenshots");
  // Qt chooses its platform plugin when the application object is built, so this must come before
  // it. A value from the caller wins.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // App() in ui_support.h finds this instance and returns it; Qt allows only one application
  // object.
  QApplication application(argc, argv);
  QDir().mkpath(folder);
  Shooter shooter(folder);
  ShootVariant(shooter, kUpdaterIdentity, "updater");
  ShootVariant(shooter, kUpgradeIdentity, "upgrade");
  ShootVariant(shooter, "DRU QIV 02.01.00", "upgrade-multi");
  ShootVariant(shooter, kLoaderIdentity, "loader");
  ShootVariant(shooter, "XOBEK 03.00.00", "loader-picture");
  ShootDialogs(shooter);
  return shooter.Failures() == 0 ? 0 : 1;
}
