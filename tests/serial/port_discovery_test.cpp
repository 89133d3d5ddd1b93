// The listing rules over a scripted device source.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serial/port_discovery.h"
#include "serial/port_driver.h"
#include "serial/port_names.h"

namespace orvanel {
namespace {

// Drives PortDiscovery through whole and partial listings and checks which ports come back, how
// their texts are copied, and when the source is told to begin and end. A test installs scripted
// devices with Use; ListAll then opens a list, takes entries while the result is 1, and closes it.
// The scripted source counts calls in a SourceLog owned by the fixture, so the counts can still be
// read after the discovery and its source are gone.
struct SourceLog {
  int begins = 0;
  int ends = 0;
  int listsOpened = 0;
};

// An invalid list yields no device at any index and reports failure on Close, whatever devices it
// was given.
class ScriptedList final : public PortDeviceList {
 public:
  ScriptedList(std::vector<PortDevice> devices, bool valid) : devices_(std::move(devices)), valid_(valid) {}
  std::optional<PortDevice> DeviceAt(std::uint32_t index) override {
    if (!valid_ || index >= devices_.size()) return std::nullopt;
    return devices_[index];
  }
  bool Close() override {
    // Worked out before closed_ is set, so the first Close of a valid list returns true and a
    // second one false.
    const bool result = valid_ && !closed_;
    closed_ = true;
    return result;
  }

 private:
  std::vector<PortDevice> devices_;
  bool valid_;
  bool closed_ = false;
};

class ScriptedSource final : public PortDeviceSource {
 public:
  ScriptedSource(std::vector<PortDevice> devices, SourceLog& log) : devices_(std::move(devices)), log_(log) {}
  std::unique_ptr<PortDeviceList> OpenList() override {
    ++log_.listsOpened;
    // Each list gets its own copy of the devices and reads listValid at this moment, so a test may
    // still change the flag after Use.
    return std::make_unique<ScriptedList>(devices_, listValid);
  }
  bool BeginListing() override {
    ++log_.begins;
    return canBegin;
  }
  void EndListing() override { ++log_.ends; }

  bool listValid = true;
  bool canBegin = true;

 private:
  std::vector<PortDevice> devices_;
  SourceLog& log_;
};

// The leading true marks the device as readable; the unreadable case has to build its PortDevice
// by hand.
PortDevice Port(const char* name, const char* friendly = "") { return PortDevice{true, name, friendly}; }

struct Listed {
  std::string port;
  std::string friendly;
  bool operator==(const Listed& other) const { return port == other.port && friendly == other.friendly; }
};

// Lets a failed comparison print ports as name/friendly. It must stay in the namespace of Listed
// to be found by gtest.
std::ostream& operator<<(std::ostream& out, const Listed& listed) {
  return out << listed.port << "/" << listed.friendly;
}

class DiscoveryTest : public ::testing::Test {
 protected:
  // The returned reference is to a source the discovery owns, so it dies with the next Use or a
  // reset of discovery.
  ScriptedSource& Use(std::vector<PortDevice> devices) {
    auto source = std::make_unique<ScriptedSource>(std::move(devices), log);
    ScriptedSource& ref = *source;
    discovery = std::make_unique<PortDiscovery>(std::move(source));
    return ref;
  }

  // One full listing as the setup dialog runs it.
  std::vector<Listed> ListAll(int* lastResult = nullptr) {
    auto list = discovery->PortListOpen();
    std::vector<Listed> ports;
    char port[kPortFieldSize];
    char friendly[kPortFieldSize];
    int result = 0;
    while ((result = discovery->PortListNext(list.get(), port, friendly)) == 1) ports.push_back({port, friendly});
    // The value that stopped the loop, which was anything but 1.
    if (lastResult != nullptr) *lastResult = result;
    closeResult = discovery->PortListClose(std::move(list));
    return ports;
  }

  // Declared before discovery and so destroyed after it: the source keeps a reference to this log
  // and may still count an EndListing while the discovery is being destroyed.
  SourceLog log;
  std::unique_ptr<PortDiscovery> discovery;
  // A value no test expects, so a close that never ran can't pass for a result of 0 or 1.
  int closeResult = -9;
};

TEST_F(DiscoveryTest, ParallelPortsArePassedOver) {
  Use({Port("COM1", "Communications Port (COM1)"), Port("LPT1", "Printer Port (LPT1)"),
       Port("COM3", "USB Serial Port (COM3)")});
  int last = -9;
  EXPECT_EQ(ListAll(&last), (std::vector<Listed>{{"COM1", "Communications Port (COM1)"},
                                                 {"COM3", "USB Serial Port (COM3)"}}));
  EXPECT_EQ(last, 0);
  EXPECT_EQ(closeResult, 1);
  EXPECT_EQ(log.begins, 1);  // once per listing, not per device
  EXPECT_EQ(log.ends, 1);
  EXPECT_FALSE(discovery->ListingInProgress());
}

// The COM prefix is accepted in either letter case, yet the name is not normalised: com4 must not
// come back as COM4.
TEST_F(DiscoveryTest, NamesComeBackAsTheSystemSpellsThem) {
  Use({Port("com4", "lower"), Port("Com12", "mixed"), Port("COM99", "")});
  EXPECT_EQ(ListAll(), (std::vector<Listed>{{"com4", "lower"}, {"Com12", "mixed"}, {"COM99", ""}}));
}

// Listing and choosing agree: a port numbered past the highest index the
// updater can select is passed over, and the ones after it are still listed.
TEST_F(DiscoveryTest, OnlyPortsThatCanBeChosenAreListed) {
  Use({Port("COM1", "a"), Port("COM257", "b"), Port("COM256", "c"), Port("com999", "d"), Port("COM3", "e")});
  const std::vector<Listed> listed = ListAll();
  EXPECT_EQ(listed, (std::vector<Listed>{{"COM1", "a"}, {"COM256", "c"}, {"COM3", "e"}}));
  for (const Listed& port : listed) {
    const int index = ComIndexFromName(port.port);
    EXPECT_TRUE(index >= 0 && index < kHighestPortIndex) << port.port;
  }
  EXPECT_FALSE(discovery->ListingInProgress());
}

TEST_F(DiscoveryTest, UnusableNamesEndTheListingThere) {
  const PortDevice unreadable{false, "", "gone"};
  // Each of these is placed between COM1 and COM2. COM2 staying unlisted shows that the listing
  // stopped, where LPT1 or COM257 would only be passed over.
  const std::vector<PortDevice> enders[] = {
      {Port("COM1000")}, {Port("COM0")}, {Port("COMX")}, {unreadable}, {Port("COM-1")},
  };
  for (const auto& ender : enders) {
    std::vector<PortDevice> devices = {Port("COM1", "a")};
    devices.push_back(ender.front());
    devices.push_back(Port("COM2", "b"));
    Use(devices);
    SCOPED_TRACE(ender.front().portName);
    EXPECT_EQ(ListAll(), (std::vector<Listed>{{"COM1", "a"}}));
    EXPECT_FALSE(discovery->ListingInProgress());
  }
}

// The first pass stops at COM1000, the second device. Had the position survived, the second pass
// would not start with COM1 again.
TEST_F(DiscoveryTest, ListingAfterAnEarlyEndStartsAtTheFirstDevice) {
  Use({Port("COM1", "a"), Port("COM1000"), Port("COM2", "b")});
  const auto first = ListAll();
  const auto second = ListAll();
  EXPECT_EQ(first, second);
  EXPECT_EQ(log.listsOpened, 2);
  EXPECT_EQ(log.begins, 2);
  EXPECT_EQ(log.ends, 2);
}

TEST_F(DiscoveryTest, NullListOrNameFieldChangesNothing) {
  Use({Port("COM1", "a")});
  auto list = discovery->PortListOpen();
  char port[kPortFieldSize] = "untouched";
  char friendly[kPortFieldSize] = "untouched";
  EXPECT_EQ(discovery->PortListNext(nullptr, port, friendly), -1);
  EXPECT_EQ(discovery->PortListNext(list.get(), nullptr, friendly), -1);
  EXPECT_STREQ(port, "untouched");
  EXPECT_STREQ(friendly, "untouched");
  // Refused calls return before the source is asked to begin.
  EXPECT_EQ(log.begins, 0);
  EXPECT_EQ(discovery->PortListNext(list.get(), port, friendly), 1);  // still at the first device
  EXPECT_STREQ(port, "COM1");
  EXPECT_EQ(discovery->PortListClose(nullptr), 0);
}

TEST_F(DiscoveryTest, FriendlyNameIsOptionalAndLongOnesAreCut) {
  const std::string longName(250, 'x');
  Use({Port("COM1"), Port("COM2", longName.c_str())});
  auto list = discovery->PortListOpen();
  char port[kPortFieldSize];
  // The eight spare bytes, filled with a marker, make a write past the field visible.
  char friendly[kPortFieldSize + 8];
  std::memset(friendly, '#', sizeof friendly);
  ASSERT_EQ(discovery->PortListNext(list.get(), port, friendly), 1);
  EXPECT_STREQ(friendly, "");
  ASSERT_EQ(discovery->PortListNext(list.get(), port, friendly), 1);
  EXPECT_EQ(std::string(friendly), longName.substr(0, kPortFieldSize - 1));
  EXPECT_EQ(friendly[kPortFieldSize], '#');  // nothing written past the field
}

// A product string is whatever the adapter's maker wrote into it.
TEST_F(DiscoveryTest, ControlCharactersInAdapterTextsAreReplacedAndCutsKeepCharacters) {
  const std::string clear = "\x1b[2J\x1b]0;owned\x07";
  // The literals are split because a hex escape takes in every hex digit after it: \x9B followed
  // directly by 1 or B would be read as one longer escape. The two-byte form C2 9B becomes a
  // single question mark, as does the lone 9B.
  const std::string c1 = "A\xC2\x9B" "1m\x9B" "B\r\x7F";
  // 198 bytes, then a three-byte character across the field's last byte.
  const std::string across = std::string(197, 'x') + "\xC3\xA9\xE2\x82\xAC";
  Use({Port("COM1", clear.c_str()), Port("COM2", c1.c_str()), Port("COM3", across.c_str()),
       Port("COM4", "M\xC3\xBCller \xE2\x82\xAC \xFF")});
  const std::vector<Listed> listed = ListAll();
  ASSERT_EQ(listed.size(), 4u);
  EXPECT_EQ(listed[0].friendly, "?[2J?]0;owned?");
  EXPECT_EQ(listed[1].friendly, "A?1m?B??");
  // The kept text is 197 + 2 = 199 bytes; the three-byte character that no longer fits is left out
  // whole.
  EXPECT_EQ(listed[2].friendly, std::string(197, 'x') + "\xC3\xA9");
  // The middle byte of the three-byte character, 82, lies in the same control range as 9B but
  // survives as part of a character. The lone FF is kept too.
  EXPECT_EQ(listed[3].friendly, "M\xC3\xBCller \xE2\x82\xAC \xFF");  // text stays as it is
}

TEST_F(DiscoveryTest, InvalidListListsNothingAndDoesNotClose) {
  Use({Port("COM1")}).listValid = false;
  int last = -9;
  EXPECT_TRUE(ListAll(&last).empty());
  // The same result as an ordinary end of list; only the close result below tells the two apart.
  EXPECT_EQ(last, 0);
  EXPECT_EQ(closeResult, 0);
}

TEST_F(DiscoveryTest, SourceThatCannotBeginListsNothing) {
  Use({Port("COM1")}).canBegin = false;
  int last = -9;
  EXPECT_TRUE(ListAll(&last).empty());
  EXPECT_EQ(last, 0);
  // A begin that was refused must not be paired with an end. The list itself was valid, so closing
  // it still succeeds.
  EXPECT_EQ(log.ends, 0);
  EXPECT_EQ(closeResult, 1);
}

TEST_F(DiscoveryTest, DestroyingTheDiscoveryEndsAListingInProgress) {
  Use({Port("COM1"), Port("COM2")});
  auto list = discovery->PortListOpen();
  char port[kPortFieldSize];
  // One of two devices is taken, which leaves the listing in progress. The friendly field may be
  // null, unlike the name field.
  ASSERT_EQ(discovery->PortListNext(list.get(), port, nullptr), 1);
  discovery.reset();
  EXPECT_EQ(log.ends, 1);
}

}  // namespace
}  // namespace orvanel
