// Discovery through SetupAPI. Wine lists no "Ports" devices, so what can be
// checked here is that a listing runs through the real calls and ends cleanly.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "serial/port_discovery.h"
#include "serial/port_source.h"

namespace orvanel {
namespace {

TEST(PortSourceWin32, SourceListsAndReleasesWithoutCrashing) {
  auto source = MakePlatformPortSource();
  ASSERT_NE(source, nullptr);
  for (int listing = 0; listing < 2; ++listing) {  // cfgmgr32 loaded and freed twice
    auto list = source->OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(source->BeginListing());
    std::uint32_t index = 0;
    while (index < 300) {
      auto device = list->DeviceAt(index);
      if (!device) break;
      if (device->nameReadable) {
        EXPECT_LE(device->portName.size(), kPortNameMaxLength);
      }
      ++index;
    }
    EXPECT_LT(index, 300u);
    source->EndListing();
    list->Close();
    EXPECT_FALSE(list->Close()) << "a list is destroyed once";
  }
}

TEST(PortSourceWin32, DiscoveryEndsWithoutPortsLeftInProgress) {
  PortDiscovery discovery;
  auto list = discovery.PortListOpen();
  char name[kPortFieldSize];
  char friendly[kPortFieldSize];
  int found = 0;
  while (found < 300 && discovery.PortListNext(list.get(), name, friendly) == 1) {
    EXPECT_EQ(_strnicmp(name, "com", 3), 0) << name;
    ++found;
  }
  EXPECT_LT(found, 300);
  EXPECT_FALSE(discovery.ListingInProgress());
  discovery.PortListClose(std::move(list));
  EXPECT_EQ(discovery.PortListNext(nullptr, name, friendly), -1);
}

}  // namespace
}  // namespace orvanel
