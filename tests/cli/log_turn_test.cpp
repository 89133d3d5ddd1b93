// Appenders of one log taking turns, with the moments that matter made to
// happen on cue: this test links with --wrap=flock and --wrap=write, so it
// acts just before an appender takes its turn and in place of its write.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "exit_hold.h"
#include "port_update.h"
#include "record/log_file.h"
#include "support/file_text.h"
#include "support/temp_dir.h"

namespace {
std::function<void()> beforeTurn;
std::function<ssize_t(int, const void*, size_t)> inPlaceOfWrite;
}  // namespace

extern "C" int __real_flock(int fd, int operation);
extern "C" int __wrap_flock(int fd, int operation) {
  if (beforeTurn) std::exchange(beforeTurn, nullptr)();
  return __real_flock(fd, operation);
}

extern "C" ssize_t __real_write(int fd, const void* bytes, size_t count);
extern "C" ssize_t __wrap_write(int fd, const void* bytes, size_t count) {
  if (inPlaceOfWrite) return std::exchange(inPlaceOfWrite, nullptr)(fd, bytes, count);
  return __real_write(fd, bytes, count);
}

namespace orvanel {
namespace {

class LogTurn : public ::testing::Test {
 protected:
  void SetUp() override { std::ofstream(file_, std::ios::binary) << "{\"run\":1}\n"; }
  void TearDown() override {
    beforeTurn = nullptr;
    inPlaceOfWrite = nullptr;
  }
  // Another appender that takes no turn, as a foreign program would.
  void AppendOutOfTurn(const std::string& text) {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_APPEND);
    ASSERT_EQ(__real_write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
  }

  testing::TempDir temp_;
  const std::string file_ = temp_.path() + "/runs.jsonl";
};

// A line cut short by a full disk is taken back only while the file still
// ends with it: a line another appender put after it stays.
TEST_F(LogTurn, TakingBackAShortWriteKeepsALineWrittenSince) {
  inPlaceOfWrite = [this](int fd, const void* bytes, size_t) {
    const ssize_t put = __real_write(fd, bytes, 8);
    AppendOutOfTurn("{\"other\":1}\n");
    return put;
  };
  std::string error;
  EXPECT_FALSE(AppendLogLine(file_, "{\"run\":2,\"outcome\":\"success\"}", error));
  EXPECT_EQ(error, "the disk or quota is full (8 of 30 bytes written)");
  EXPECT_EQ(testing::FileText(file_), "{\"run\":1}\n{\"run\":2{\"other\":1}\n");
}

// The turn is held while the line is written.
TEST_F(LogTurn, AnAppenderHoldsItsTurnWhileItWrites) {
  int othersTurn = -2;
  inPlaceOfWrite = [this, &othersTurn](int fd, const void* bytes, size_t count) {
    const int other = ::open(file_.c_str(), O_RDONLY);
    othersTurn = __real_flock(other, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
    ::close(other);
    return __real_write(fd, bytes, count);
  };
  std::string error;
  EXPECT_TRUE(AppendLogLine(file_, "{\"run\":2}", error)) << error;
  EXPECT_EQ(othersTurn, EWOULDBLOCK) << "a second appender got its turn during the write";
}

// The file's end is looked at once the turn is ours: a line cut short just
// before (by an appender that died half-way) is closed before ours.
TEST_F(LogTurn, TheEndIsReadAfterTheTurnIsTaken) {
  beforeTurn = [this] { AppendOutOfTurn("{\"cut"); };
  std::string error;
  EXPECT_TRUE(AppendLogLine(file_, "{\"run\":2}", error)) << error;
  EXPECT_EQ(testing::FileText(file_), "{\"run\":1}\n{\"cut\n{\"run\":2}\n");
}

// A second stop while the record waits for its turn (another appender holds
// it, for up to three seconds) ends the program at once, nothing written; one
// during the write ends it once the whole line is down.
TEST_F(LogTurn, ASecondStopWaitsForTheLineButNotForTheTurn) {
  const struct {
    const char* moment;
    bool atTurn;
    const char* fileAfter;
  } cases[] = {{"turn wait", true, "{\"run\":1}\n"}, {"write", false, "{\"run\":1}\n{\"start\""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    cli::Options options;
    options.logPath = file_;
    EXPECT_EXIT(
        {
          if (c.atTurn) {
            beforeTurn = [] { cli::ExitWhenNoLineIsWritten(143); };
          } else {
            inPlaceOfWrite = [](int fd, const void* bytes, size_t count) {
              cli::ExitWhenNoLineIsWritten(143);
              return __real_write(fd, bytes, count);
            };
          }
          std::ostringstream err;
          cli::AppendRecord(options, RunRecord(), nullptr, err);
          std::_Exit(0);
        },
        ::testing::ExitedWithCode(143), "");
    const std::string text = testing::FileText(file_);
    EXPECT_EQ(text.rfind(c.fileAfter, 0), 0u) << text;
    if (c.atTurn) EXPECT_EQ(text, c.fileAfter);
    if (!c.atTurn) EXPECT_EQ(text.back(), '\n') << text;
    std::ofstream(file_, std::ios::binary) << "{\"run\":1}\n";
  }
}

}  // namespace
}  // namespace orvanel
