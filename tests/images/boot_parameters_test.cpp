/*
 * Checks how a family code and a bootloader version select the reset vector, its length, the
 * address unit and the reserved sizes. SetTargetParameters works on an object that keeps its
 * state: a call may replace eight vector bytes, the first four, or none. Several tests therefore
 * make calls in a row on one object and look at what the earlier ones left behind.
 */
#include "images/boot_parameters.h"

#include <gtest/gtest.h>

#include <array>

namespace orvanel {
namespace {

using Vector = std::array<std::uint8_t, 8>;

struct ParameterCase {
  const char* name;
  std::uint8_t family;
  std::uint8_t version;
  // Limited to four bytes because a short vector leaves bytes 4 to 7 untouched.
  std::array<std::uint8_t, 4> first4;
  std::int32_t length;
  std::int32_t addressUnit;
  std::int32_t topReserve;
};

TEST(BootParameters, VectorByFamilyAndVersionGroup) {
  // Version 5 is where the new group begins: TopReserve is 0x140 up to version 4 and 0x1C0 from 5
  // on, even for families whose vector is the same in both groups.
  const ParameterCase cases[] = {
      {"258 old", 0x42, 4, {0x80, 0xEF, 0x3F, 0xF0}, 4, 1, 0x140},
      {"258 new", 0x42, 5, {0x40, 0xEF, 0x3F, 0xF0}, 4, 1, 0x1C0},
      {"2580 old", 0x43, 4, {0x80, 0xEF, 0x3F, 0xF0}, 4, 1, 0x140},
      {"2580 new", 0x43, 5, {0x40, 0xEF, 0x3F, 0xF0}, 4, 1, 0x1C0},
      {"2480 old", 0x44, 0, {0x80, 0xEF, 0x1F, 0xF0}, 4, 1, 0x140},
      {"248 new", 0x45, 32, {0x40, 0xEF, 0x1F, 0xF0}, 4, 1, 0x1C0},
      {"2320 old", 0x46, 4, {0x80, 0xEF, 0x0F, 0xF0}, 4, 1, 0x140},
      {"2320 new keeps its vector", 0x46, 9, {0x80, 0xEF, 0x0F, 0xF0}, 4, 1, 0x1C0},
      {"25K80 new", 0x47, 5, {0x40, 0xEF, 0x3F, 0xF0}, 4, 1, 0x1C0},
      {"26K80 new", 0x48, 255, {0x40, 0xEF, 0x7F, 0xF0}, 4, 1, 0x1C0},
      {"24J10", 0xC7, 3, {0x00, 0xEF, 0x1E, 0xF0}, 4, 1, 0x140},
      {"33FJ64", 0xFC, 9, {0x00, 0xA8, 0x04, 0x00}, 8, 2, 0x1C0},
      {"24HJ64", 0xFE, 1, {0x00, 0xA8, 0x04, 0x00}, 8, 2, 0x140},
      {"33FJ128", 0xFD, 5, {0x00, 0x54, 0x04, 0x00}, 8, 2, 0x1C0},
  };
  for (const ParameterCase& c : cases) {
    // A new object per case, since a vector left by the case before could hide a missing entry.
    BootParameters parameters;
    parameters.SetTargetParameters(c.family, c.version);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(parameters.ResetVector[i], c.first4[i]) << c.name << " byte " << i;
    EXPECT_EQ(parameters.ResetVectorLength, c.length) << c.name;
    EXPECT_EQ(parameters.AddressUnit, c.addressUnit) << c.name;
    EXPECT_EQ(parameters.TopReserve, c.topReserve) << c.name;
    EXPECT_EQ(parameters.TopReserveJ, 0x440) << c.name;
  }
}

TEST(BootParameters, InitialValues) {
  BootParameters parameters;
  EXPECT_EQ(parameters.ResetVector, (Vector{0x80, 0xEF, 0x3F, 0xF0, 0, 0, 0, 0}));
  // The length is 8 before any call, although the last four bytes are zero. Both reserves stay 0
  // until SetTargetParameters has run.
  EXPECT_EQ(parameters.ResetVectorLength, 8);
  EXPECT_EQ(parameters.AddressUnit, 1);
  EXPECT_EQ(parameters.TopReserve, 0);
  EXPECT_EQ(parameters.TopReserveJ, 0);
}

TEST(BootParameters, WideVectorReplacesAllEightBytesAndStaysBehindAShortOne) {
  BootParameters parameters;
  parameters.SetTargetParameters(0x43, 5);
  parameters.SetTargetParameters(0xFD, 5);
  EXPECT_EQ(parameters.ResetVector, (Vector{0x00, 0x54, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(parameters.ResetVectorLength, 8);
  parameters.SetTargetParameters(0x43, 4);
  // Only the first four bytes were replaced, so the 0x01 in byte 4 is left over from the wide
  // vector. ResetVectorLength tells how many bytes count.
  EXPECT_EQ(parameters.ResetVector, (Vector{0x80, 0xEF, 0x3F, 0xF0, 0x01, 0x00, 0x00, 0x00}));
  EXPECT_EQ(parameters.ResetVectorLength, 4);
  EXPECT_EQ(parameters.AddressUnit, 1);
}

TEST(BootParameters, FamilyOrVersionWithoutEntryKeepsTheVector) {
  BootParameters parameters;
  parameters.SetTargetParameters(0xFC, 5);
  parameters.SetTargetParameters(0xFB, 4);  // no entry at all
  EXPECT_EQ(parameters.ResetVector, (Vector{0x00, 0xA8, 0x04, 0x00, 0, 0, 0, 0}));
  EXPECT_EQ(parameters.ResetVectorLength, 8);
  // The vector and its length survive a family without an entry, but the address unit goes back to
  // 1 and the reserves are set as usual. An eight-byte vector can thus stand beside an address
  // unit of 1.
  EXPECT_EQ(parameters.AddressUnit, 1);
  EXPECT_EQ(parameters.TopReserve, 0x140);
  EXPECT_EQ(parameters.TopReserveJ, 0x440);

  BootParameters fresh;
  fresh.SetTargetParameters(0x48, 4);  // 26K80 has no vector for old bootloaders
  EXPECT_EQ(fresh.ResetVector, (Vector{0x80, 0xEF, 0x3F, 0xF0, 0, 0, 0, 0}));
  // With no earlier call to inherit from, the initial vector and its length of 8 remain.
  EXPECT_EQ(fresh.ResetVectorLength, 8);
  EXPECT_EQ(fresh.TopReserve, 0x140);

  fresh.SetTargetParameters(0x43, 5);
  fresh.SetTargetParameters(0x47, 4);  // keeps the previous call's vector
  // 0x40 and length 4 come from the call for family 0x43, as 0x47 has no vector for version 4. The
  // result therefore depends on the order of calls.
  EXPECT_EQ(fresh.ResetVector[0], 0x40);
  EXPECT_EQ(fresh.ResetVectorLength, 4);
}

}  // namespace
}  // namespace orvanel
