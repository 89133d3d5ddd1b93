// Appenders of one log taking turns, with the moments that matter made to
// happen on cue: this test links with --wrap=flock and --wrap=write, so it
// acts just before an appender takes its turn and in place of its write.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace orvanel
