// Command line of orvanel-devsim.
#pragma once
#include <string>
#include <vector>

#include "config.h"

namespace orvanel::devsim {

struct HexCheck {
  std::string file;
  int column = -1;  // controller column the image is for; -1: the first controller
};

struct ToolOptions {
  DeviceConfig device;
  std::vector<HexCheck> hex;
  int entry_code_length = 8;
  int com_number = 0;  // 0: first free from COM200
  bool exit_after_programming = false;
  int settle_ms = 1000;  // quiet time after the last fix block that ends programming
  bool help = false;
};

// 0, or -1 with `error` set.
int ParseOptions(const std::vector<std::string>& args, ToolOptions& out, std::string& error);
const char* UsageText();
// The column the updater files an image of this family code under.
int ColumnForFamily(unsigned family);

}  // namespace orvanel::devsim
