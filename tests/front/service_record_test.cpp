// The windows' service record: a line per run of every front window, written
// from the flow against the simulated device on a pty.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "config.h"
#include "device.h"
#include "fake_views.h"
#include "front/service_record.h"
#include "record/station_record.h"
#include "record/system_log.h"
#include "support/file_text.h"
#include "support/pty_pair.h"
#include "support/sim_devices.h"
#include "support/temp_dir.h"

namespace orvanel::fronttest {
namespace {

using testing::Device26K80;

bool Has(const std::string& line, const std::string& field) {
  return line.find(field) != std::string::npos;
}

class ServiceRecord : public ::testing::Test {
 protected:
  void Start(const char* identity, devsim::DeviceConfig config, FlowOptions options,
             const GeneratedImageSet* set = nullptr) {
    device_ = std::make_unique<devsim::Device>(std::move(config));
    ASSERT_EQ(device_->Start(), 0);
    options.identity = identity;
    options.imageSet = set;
    const std::string path = device_->SlavePath();
    options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
    rig_ = std::make_unique<FlowRig>(options);
  }
  FlowOptions WithLog(const std::string& path) {
    FlowOptions options;
    options.frontEnd = "qt";
    options.arguments = {"--log", path};
    return options;
  }
  void Press() {
    if (Rig()->Form6) Rig()->Form6->Button1Click();
    if (Rig()->Form5) Rig()->Form5->Button1Click();
    if (Rig()->Variant() == WindowVariant::Updater) Rig()->Form1->Button1Click();
  }
  FlowRig& Rig() { return *rig_; }
  std::string Log() const { return dir_.path() + "/station.log"; }

  testing::TempDir dir_;
  testing::ChainImageSet chain_;
  std::unique_ptr<devsim::Device> device_;
  std::unique_ptr<FlowRig> rig_;
};

// Each window's press leaves a line with the window's own success text; the
// Upgrade window one a controller of its chain.
TEST_F(ServiceRecord, EveryWindowWritesALineARun) {
  struct Case {
    const char* identity;
    bool chain;
    std::vector<std::string> outcomes;
  };
  const Case cases[] = {
      {testing::kLoaderIdentity, false, {"Successfully updated"}},
      {testing::kUpdaterIdentity, false, {" Program Ok "}},
      {nullptr, true, {"Program OK", "Program OK"}},
  };
  for (const Case& c : cases) {
    std::remove(Log().c_str());
    if (c.chain) {
      Start(chain_.Set().buildIdentity, testing::Chain26K80And25K80(), WithLog(Log()), &chain_.Set());
    } else {
      Start(c.identity, Device26K80(), WithLog(Log()));
    }
    Press();
    const std::vector<std::string> lines = testing::FileLines(Log());
    ASSERT_EQ(lines.size(), c.outcomes.size()) << testing::FileText(Log());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      EXPECT_TRUE(Has(line, "\"outcome\":\"" + c.outcomes[i] + "\",\"code\":0,")) << line;
      EXPECT_TRUE(Has(line, "\"station\":\"" + StationName() + "\",\"front_end\":\"qt\"}")) << line;
      EXPECT_TRUE(Has(line, "\"port\":\"COM1\",\"path\":\"" + device_->SlavePath() + "\"")) << line;
      EXPECT_TRUE(Has(line, "\"bootloader\":9")) << line;
      EXPECT_FALSE(Has(line, "\"bytes\":0,")) << line;
    }
    rig_.reset();
    device_.reset();
  }
}

// The station's `log` setting names the file when the command line does not;
// a checksum error is recorded with its text and the transfer-failed code,
// and the press after it as the success it is.
TEST_F(ServiceRecord, TheSettingNamesTheLogAndAFailedRunIsRecorded) {
  FlowOptions options;
  options.frontEnd = "win32";
  options.logSetting = Log();
  Start(testing::kUpdaterIdentity, Device26K80({devsim::Failure::Refuse(3, 5)}), options);
  Press();
  Press();
  const std::vector<std::string> lines = testing::FileLines(Log());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Has(lines[0], "\"outcome\":\" CHK Error !! \",\"code\":6,")) << lines[0];
  EXPECT_TRUE(Has(lines[1], "\"outcome\":\" Program Ok \",\"code\":0,")) << lines[1];
  for (const std::string& line : lines) EXPECT_TRUE(Has(line, "\"front_end\":\"win32\"")) << line;
}

// A log that cannot be written leaves the run's outcome as it was and says
// why in a status panel the outcome is not in; without a front end name
// nothing is written.
TEST_F(ServiceRecord, AnUnwritableLogLeavesTheOutcomeAndSaysSo) {
  struct Case {
    WindowVariant window;
    std::string path;
    const char* cause;
  };
  const Case cases[] = {
      {WindowVariant::Updater, "/dev/full", "not a regular file (a device)"},
      {WindowVariant::Updater, dir_.path(), "Is a directory"},
      {WindowVariant::Updater, dir_.path() + "/missing/station.log", "No such file or directory"},
      {WindowVariant::Loader, "/dev/full", "not a regular file (a device)"},
      {WindowVariant::Upgrade, "/dev/full", "not a regular file (a device)"},
  };
  for (const Case& c : cases) {
    const std::string note = std::string("Service record not written: ") + c.cause;
    switch (c.window) {
      case WindowVariant::Updater:
        Start(testing::kUpdaterIdentity, Device26K80(), WithLog(c.path));
        Press();
        EXPECT_EQ(Rig().forms.main.label2.text, " Program Ok ") << c.path;
        EXPECT_EQ(Rig().forms.main.statusBar1.panels.at(3), note) << c.path;
        break;
      case WindowVariant::Loader:
        Start(testing::kLoaderIdentity, Device26K80(), WithLog(c.path));
        Press();
        EXPECT_EQ(Rig().forms.loader.label1.text, "Successfully updated");
        EXPECT_EQ(Rig().forms.loader.statusBar1.panels.at(1), note);
        break;
      case WindowVariant::Upgrade:
        Start(chain_.Set().buildIdentity, testing::Chain26K80And25K80(), WithLog(c.path), &chain_.Set());
        Press();
        EXPECT_EQ(Rig().forms.upgrade.statusBar1.panels.at(1), "Program OK");
        EXPECT_EQ(Rig().forms.upgrade.statusBar1.panels.at(2), note);
        break;
    }
    rig_.reset();
    device_.reset();
  }
  FlowOptions console = WithLog(Log());
  console.frontEnd.clear();
  Start(testing::kUpdaterIdentity, Device26K80(), console);
  Press();
  EXPECT_FALSE(std::filesystem::exists(Log()));
  rig_.reset();
  device_.reset();

  // --syslog in a program that has no system log: the file still gets its line.
  FlowOptions noSystemLog = WithLog(Log());
  noSystemLog.arguments.push_back("--syslog");
  Start(testing::kUpdaterIdentity, Device26K80(), noSystemLog);
  Press();
  EXPECT_EQ(Rig().forms.main.statusBar1.panels.at(3),
            "Service record not written: this program has no system log");
  EXPECT_EQ(testing::FileLines(Log()).size(), 1u);
}

// The log file and the system log are tried each on its own: a file that
// fails still lets the record reach the system log, and the one note names
// every cause, the file's first.
TEST_F(ServiceRecord, AFailedLogFileStillReachesTheSystemLog) {
  struct Case {
    std::string path;
    bool senderTakes;
    const char* note;  // "" none
    std::size_t fileLines;
  };
  const Case cases[] = {
      {dir_.path(), true, "Service record not written: Is a directory", 0},
      {dir_.path(), false, "Service record not written: Is a directory; system log: refused", 0},
      {Log(), false, "Service record not written: system log: refused", 1},
      {Log(), true, "", 1},
  };
  for (const Case& c : cases) {
    std::remove(Log().c_str());
    std::vector<std::string> sent;
    FlowOptions options = WithLog(c.path);
    options.arguments.push_back("--syslog");
    options.systemLog = [&sent, &c](const StationRecord& record, std::string& error) {
      sent.push_back(record.run.outcome);
      error = "refused";
      return c.senderTakes;
    };
    Start(testing::kUpdaterIdentity, Device26K80(), options);
    Press();
    EXPECT_EQ(Rig().forms.main.label2.text, " Program Ok ") << c.note;
    EXPECT_EQ(sent, std::vector<std::string>{" Program Ok "}) << c.note;
    const auto& panels = Rig().forms.main.statusBar1.panels;
    const std::string shown = panels.count(3) != 0 ? panels.at(3) : std::string();
    EXPECT_EQ(shown.find("Service record") == std::string::npos ? std::string() : shown, c.note);
    EXPECT_EQ(std::filesystem::is_regular_file(Log()) ? testing::FileLines(Log()).size() : 0u,
              c.fileLines)
        << c.note;
    rig_.reset();
    device_.reset();
  }
}

// scripts/record-tests runs this beside a journald of its own and reads the
// two records back from the journal; elsewhere it would write to the host's.
TEST_F(ServiceRecord, TheSystemLogTakesEachRun) {
  if (std::getenv("ORVANEL_JOURNAL_TEST") == nullptr) GTEST_SKIP() << "needs scripts/record-tests";
  FlowOptions options = WithLog(std::getenv("ORVANEL_JOURNAL_TEST"));
  options.arguments.push_back("--syslog");
  options.systemLog = SendToSystemLog;
  Start(testing::kUpdaterIdentity, Device26K80({devsim::Failure::Refuse(3, 5)}), options);
  Press();
  Press();
  for (const auto& [panel, text] : Rig().forms.main.statusBar1.panels) {
    EXPECT_EQ(text.find("Service record"), std::string::npos) << text;
  }
}

// Beside TheSystemLogTakesEachRun in record-tests: the sender is there, the
// option is not, so the journal must still hold only that test's two runs.
TEST_F(ServiceRecord, WithoutTheOptionNothingGoesToTheSystemLog) {
  if (std::getenv("ORVANEL_JOURNAL_TEST") == nullptr) GTEST_SKIP() << "needs scripts/record-tests";
  FlowOptions options = WithLog(std::string(std::getenv("ORVANEL_JOURNAL_TEST")) + ".quiet");
  options.systemLog = SendToSystemLog;
  Start(testing::kUpdaterIdentity, Device26K80(), options);
  Press();
}

TEST(RecordTargets, TheCommandLineWinsOverTheSettings) {
  struct Case {
    std::vector<std::string> arguments;
    const char* log;
    const char* syslog;
    const char* wantPath;
    bool wantSystemLog;
  };
  const Case cases[] = {
      {{}, "", "", "", false},
      {{}, "/var/log/station.log\n", "yes\r\n", "/var/log/station.log", true},
      {{"\\P", "--log", "a.log"}, "/var/log/station.log", "0", "a.log", false},
      {{"--log=b.log", "--syslog"}, "", "", "b.log", true},
      {{"--log"}, "c.log", "ON", "c.log", true},
  };
  for (const Case& c : cases) {
    const RecordTargets t = ChooseRecordTargets(c.arguments, c.log, c.syslog);
    EXPECT_EQ(t.logPath, c.wantPath) << c.log;
    EXPECT_EQ(t.systemLog, c.wantSystemLog) << c.log;
  }
}

}  // namespace
}  // namespace orvanel::fronttest
