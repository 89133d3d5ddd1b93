// The service record from the Qt windows: a run against the simulated device
// leaves its line in the file --log or the variant's `log` setting names, and
// a log that cannot take it is shown beside the run's own outcome.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "config.h"
#include "device.h"
#include "shell/settings_store.h"
#include "support/file_text.h"
#include "support/sim_devices.h"
#include "support/temp_dir.h"
#include "ui/panel_status_bar.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

using testing::Device26K80;

struct RecordCase {
  const char* what;
  const char* identity;
  int variantIndex;
  bool refusing;     // a device that refuses one frame five times
  bool bySetting;    // the `log` setting names the file, else --log
  bool fullLog;      // the file is /dev/full
  std::string want;  // in the line, or the status note with a full log
  int notePanel;
  const char* outcomeLabel = nullptr;  // with a full log: the label whose outcome must stay
  const char* outcome = nullptr;
};

TEST(QtRecord, EachWindowRunLeavesItsLine) {
  const std::string note = "Service record not written: not a regular file (a device)";
  const RecordCase cases[] = {
      {"main, --log", kUpdaterIdentity, 0, false, false, false, "\"outcome\":\" Program Ok \",\"code\":0,", 3},
      {"main, checksum error", kUpdaterIdentity, 0, true, true, false,
       "\"outcome\":\" CHK Error !! \",\"code\":6,", 3},
      {"upgrade, setting", kUpgradeIdentity, 1, false, true, false, "\"outcome\":\"Program OK\",\"code\":0,", 2},
      {"upgrade, checksum error", kUpgradeIdentity, 1, true, false, false,
       "\"outcome\":\" CHK Error !! \",\"code\":6,", 2},
      {"loader, --log", kLoaderIdentity, 2, false, false, false,
       "\"outcome\":\"Successfully updated\",\"code\":0,", 1},
      {"loader, checksum error", kLoaderIdentity, 2, true, true, false,
       "\"outcome\":\" CHK Error !! \",\"code\":6,", 1},
      {"main, full log", kUpdaterIdentity, 0, false, false, true, note, 3, "Label2", " Program Ok "},
      {"loader, full log", kLoaderIdentity, 2, false, true, true, note, 1, "Label1", "Successfully updated"},
  };
  for (const RecordCase& c : cases) {
    const testing::TempDir dir;
    const std::string log = c.fullLog ? "/dev/full" : dir.path() + "/station.log";
    devsim::Device device(c.refusing ? Device26K80({devsim::Failure::Refuse(3, 5)}) : Device26K80());
    ASSERT_EQ(device.Start(), 0);
    AppOptions options;
    options.identity = c.identity;
    if (!c.bySetting) options.arguments = {"--log", log};
    const std::string path = device.SlavePath();
    options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
    TestApp app(options);
    if (c.bySetting) WriteSetting(*app.Settings(), "log", log, c.variantIndex);
    app.Create();
    QWidget* front = app->FrontWindow();
    front->show();
    Find<QPushButton>(front, "Button1")->click();

    const QString panel = Find<PanelStatusBar>(front, "StatusBar1")->PanelText(c.notePanel);
    if (c.fullLog) {
      EXPECT_EQ(panel.toStdString(), c.want) << c.what;
      EXPECT_EQ(Text(Find<QLabel>(front, c.outcomeLabel)), c.outcome) << c.what;
      continue;
    }
    EXPECT_FALSE(panel.startsWith("Service record")) << c.what << ": " << panel.toStdString();
    const std::vector<std::string> lines = testing::FileLines(log);
    ASSERT_EQ(lines.size(), 1u) << c.what;
    EXPECT_NE(lines[0].find(c.want), std::string::npos) << c.what << ": " << lines[0];
    EXPECT_NE(lines[0].find("\"front_end\":\"qt\"}"), std::string::npos) << c.what << ": " << lines[0];
  }
}

}  // namespace
}  // namespace orvanel::uitest
