// Titles put their parts together with exact separators.
#include <gtest/gtest.h>

#include <cstring>
#include <regex>

#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel {
namespace {

// The runs of spaces are part of the contract: the identity has three on both sides in the Loader
// and Upgrade captions, but one before and three after in the long title.
TEST(Titles, JoinTheirPartsWithExactSeparators) {
  const std::string id = "YOQ_RAZU 01.14.00";
  const std::string date = "Sep 18 2014";
  EXPECT_EQ(LongTitle(id, date), "Updater 2.7 - YOQ_RAZU 01.14.00   [ Sep 18 2014 ]");
  EXPECT_EQ(ShortTitle(), "Updater 2.7");
  EXPECT_EQ(LoaderCaption(id, date), "Loader 1.0 -   YOQ_RAZU 01.14.00   - Sep 18 2014");
  EXPECT_EQ(UpgradeCaption("WUM15.4 00.04", date), "Upgrade 1.1 -   WUM15.4 00.04   - Sep 18 2014");
  EXPECT_EQ(VersionListCaption(id, "09:26:10", date),
            "YOQ_RAZU 01.14.00   [ 09:26:10 - Sep 18 2014 ]");
}

// The values change with the build, so only their form is checked. A one-digit day must not be
// padded: "Sep 8 2014" matches, while two spaces before the 8 would not.
TEST(BuildStamps, HaveTheDateAndTimeForms) {
  EXPECT_TRUE(std::regex_match(BuildDate(), std::regex("(Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) "
                                                       "[1-9][0-9]? [0-9]{4}")))
      << BuildDate();
  EXPECT_TRUE(std::regex_match(BuildTime(), std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"))) << BuildTime();
}

}  // namespace
}  // namespace orvanel
