// The --log append on Windows: another holder of the turn ends it within its
// bound, and a target that is not a file on disk is refused.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <string>

#include "record/log_file.h"
#include "shell/owned_handle_win32.h"
#include "shell/wide_text_win32.h"
#include "support/file_text.h"

namespace orvanel {
namespace {

using Clock = std::chrono::steady_clock;

std::string FreshPath(const char* name) {
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / (std::to_string(GetCurrentProcessId()) + "-" + name);
  std::filesystem::remove(path);
  return path.string();
}

// The byte our appenders lock for their turn, held by another handle as a
// second updater would hold it.
TEST(LogFileWin32, ATurnHeldByAnotherHandleEndsTheAppendWithinItsBound) {
  const std::string path = FreshPath("turn.jsonl");
  const OwnedHandle holder(CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                       FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_NE(holder.get(), INVALID_HANDLE_VALUE);
  OVERLAPPED turn{};
  turn.OffsetHigh = 0x7FFFFFFF;
  ASSERT_TRUE(LockFileEx(holder.get(), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &turn));

  const auto start = Clock::now();
  std::string error;
  auto append = std::async(std::launch::async, [&] {
    return AppendLogLine(path, "{\"run\":1}", error, std::chrono::milliseconds(200));
  });
  const bool ended = append.wait_for(std::chrono::seconds(3)) == std::future_status::ready;
  const auto took = Clock::now() - start;
  // An append that waits for ever is let go, so the test can report it.
  UnlockFileEx(holder.get(), 0, 1, 0, &turn);
  ASSERT_TRUE(ended) << "the append waited past its bound";
  EXPECT_FALSE(append.get());
  EXPECT_EQ(error, "another program held the log's lock for 200 ms");
  EXPECT_GE(took, std::chrono::milliseconds(200));
  EXPECT_EQ(testing::FileText(path), "");

  EXPECT_TRUE(AppendLogLine(path, "{\"run\":1}", error, std::chrono::milliseconds(200))) << error;
  EXPECT_EQ(testing::FileText(path), "{\"run\":1}\n");
}

// A pipe or a device takes a line no one keeps, and a pipe's flush waits for
// its reader: both are refused before anything is written.
TEST(LogFileWin32, APipeOrADeviceIsRefusedAsNotARegularFile) {
  const std::string pipe = "\\\\.\\pipe\\orvanel-log-" + std::to_string(GetCurrentProcessId());
  const OwnedHandle server(CreateNamedPipeW(WideFromUtf8(pipe).c_str(), PIPE_ACCESS_INBOUND,
                                            PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096,
                                            4096, 0, nullptr));
  ASSERT_NE(server.get(), INVALID_HANDLE_VALUE);
  for (const std::string& target : {pipe, std::string("NUL")}) {
    SCOPED_TRACE(target);
    std::string error;
    EXPECT_FALSE(CheckLogFile(target, error));
    EXPECT_EQ(error, "not a regular file (a pipe, the console or a device)");
  }
  std::string error;
  EXPECT_FALSE(AppendLogLine("NUL", "{\"run\":1}", error));
  EXPECT_EQ(error, "not a regular file (a pipe, the console or a device)");
}

}  // namespace
}  // namespace orvanel
