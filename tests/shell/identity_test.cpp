// Which front window a build identity selects.
#include <gtest/gtest.h>

#include "shell/identity.h"

namespace orvanel {
namespace {

TEST(WindowVariant, TokensSelectTheFrontWindow) {
  struct Case {
    const char* identity;
    WindowVariant expected;
  };
  const Case cases[] = {
      {"YOQ_RAZU 01.14.00", WindowVariant::Loader},  // the default build
      {nullptr, WindowVariant::Updater},             // no identity
      {"DE100z 01.1x", WindowVariant::Updater},
      {"QAJ 1.0", WindowVariant::Upgrade},
      {"MYF 2.0", WindowVariant::Upgrade},
      {"BLANQ KT 1.0", WindowVariant::Upgrade},  // Upgrade wins over a Loader token
      {"KT700 1.0", WindowVariant::Updater},     // excluded although it holds "KT"
      {"KT700 YOQ", WindowVariant::Updater},     // the exclusion covers every Loader token
      {"KT600 1.0", WindowVariant::Loader},
      {"WY.3", WindowVariant::Loader},           // already caught by "Y."
      {"JUX", WindowVariant::Loader},
      {"XOBEN", WindowVariant::Loader},
      {"yoq_razu 01.14.00", WindowVariant::Updater},  // case matters
      {"qaj", WindowVariant::Updater},
      {"", WindowVariant::Updater},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SelectWindowVariant(c.identity), c.expected) << (c.identity ? c.identity : "(none)");
  }
}

TEST(WindowVariant, IndexesMatchTheSettingsStore) {
  EXPECT_EQ(VariantIndex(WindowVariant::Updater), 0);
  EXPECT_EQ(VariantIndex(WindowVariant::Upgrade), 1);
  EXPECT_EQ(VariantIndex(WindowVariant::Loader), 2);
}

TEST(IdentityText, FallsBackWhenTheBuildHasNoIdentity) {
  EXPECT_EQ(IdentityText(nullptr), "WUM15.4 00.04");
  EXPECT_EQ(IdentityText(""), "WUM15.4 00.04");
  EXPECT_EQ(IdentityText("YOQ_RAZU 01.14.00"), "YOQ_RAZU 01.14.00");
}

}  // namespace
}  // namespace orvanel
