// A run's transcript, line by line, compared with the one kept in the source
// tree. ORVANEL_RECORD_TRANSCRIPTS=1 writes the kept ones anew instead.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/file_text.h"

namespace orvanel::testing {

inline void ExpectTranscript(const std::string& path, const std::vector<std::string>& got) {
  if (std::getenv("ORVANEL_RECORD_TRANSCRIPTS") != nullptr) {
    std::ofstream out(path);
    for (const std::string& line : got) out << line << '\n';
    return;
  }
  const std::vector<std::string> want = FileLines(path);
  ASSERT_FALSE(want.empty()) << "no transcript at " << path;
  const std::size_t common = std::min(want.size(), got.size());
  for (std::size_t i = 0; i < common; ++i) {
    ASSERT_EQ(got[i], want[i]) << path << ": first difference at line " << i + 1;
  }
  EXPECT_EQ(got.size(), want.size()) << path << ": the runs differ in length";
}

}  // namespace orvanel::testing
