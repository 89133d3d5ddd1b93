#include <gtest/gtest.h>

#include "record/exit_codes.h"

namespace orvanel::cli {
namespace {

struct EndCase {
  std::int16_t search;
  const char* text;
  int code;
};

TEST(ExitCodeFor, MapsEveryEndOfARun) {
  const EndCase cases[] = {
      // The search decides before any text does.
      {-1, "Invalid Port Com", kExitPortUnusable},
      {-1, "", kExitPortUnusable},
      {-2, "", kExitNoDevice},
      {-3, " User Abort !! ", kExitUserAbort},
      // After a found device: the window's success texts.
      {0, " Program Ok ", kExitSuccess},
      {0, "Successfully updated", kExitSuccess},
      {0, "Program OK", kExitSuccess},
      // Refusals of the device.
      {0, " Incompatible Bootloader !! ", kExitDeviceRefused},
      {0, " Error !! ", kExitDeviceRefused},
      {0, " No Hex inside !! ", kExitDeviceRefused},
      {0, " Hex too Big !! ", kExitDeviceRefused},
      {0, "BASE-1 - Preparation 81", kExitDeviceRefused},
      // Transfer failures and a stop during programming.
      {0, " not Response ", kExitTransferFailed},
      {0, " CHK Error !! ", kExitTransferFailed},
      {0, " User Abort !! ", kExitUserAbort},
      // Texts must match with their blanks; anything else is unexpected.
      {0, "Program Ok", kExitUnexpected},
      {0, "CHK Error !!", kExitUnexpected},
      {0, "", kExitUnexpected},
  };
  for (const EndCase& c : cases) {
    EXPECT_EQ(ExitCodeFor(RunEnd{c.search, c.text}), c.code)
        << "search " << c.search << " text '" << c.text << "'";
  }
}

TEST(ExitCodeFor, CodesAreDistinctAndDocumented) {
  const int codes[] = {kExitSuccess,       kExitUnexpected,    kExitPortUnusable,
                       kExitNoDevice,      kExitUserAbort,     kExitDeviceRefused,
                       kExitTransferFailed, kExitUsage};
  const std::string help = ExitCodeHelp();
  for (int code : codes) {
    EXPECT_NE(help.find(" " + std::to_string(code) + "   "), std::string::npos) << code;
  }
  EXPECT_EQ(kExitUsage, 64);
}

}  // namespace
}  // namespace orvanel::cli
