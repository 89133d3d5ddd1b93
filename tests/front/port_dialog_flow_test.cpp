// The port setup dialog over fake lists: what Ok and Cancel choose and open.
#include <gtest/gtest.h>

#include "fake_views.h"

namespace orvanel::fronttest {
namespace {

// Drives the port dialog through fake combo boxes and checks the selected port, the ports opened
// and the window's visibility. DialogRig stores a selected port and then shows Form3, which fills
// two parallel lists: friendly names in comboBox1 and port names in comboBox2. A test then moves
// the current item and presses Ok (Button1Click) or Cancel (Button2Click). Ports are numbered from
// zero, so COM4 is 3.
PortDevice Port(const char* name, const char* friendly) { return {true, name, friendly}; }

const std::vector<PortDevice> kThreePorts = {Port("COM1", "Communications Port (COM1)"),
                                             Port("COM4", "USB Serial Port (COM4)"),
                                             Port("COM7", "Bluetooth Link (COM7)")};

struct DialogRig {
  // The port has to be set before Show, because showing the window is what picks the current item
  // from it.
  DialogRig(std::vector<PortDevice> ports, std::int16_t selected) : rig(Options(ports)) {
    rig->protocol.SelectedPort = selected;
    rig->Form3->Views().Window->Show();
  }
  static FlowOptions Options(std::vector<PortDevice> ports) {
    FlowOptions options;
    options.identity = kUpdaterIdentity;
    options.ports = std::move(ports);
    return options;
  }
  FakeCombo& Shown() { return rig.forms.portDialog.comboBox1; }
  FlowRig rig;
};

TEST(PortDialogFlow, ShowListsBothNamesWithTheCurrentPortSelected) {
  // Port 3 means COM4, the second item, hence index 1. Neither -1 nor 8 (COM9) has an entry in the
  // list, so both fall back to item 0.
  const struct {
    std::int16_t selected;
    int current;
  } cases[] = {{3, 1}, {6, 2}, {-1, 0}, {8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selected);
    DialogRig d(kThreePorts, c.selected);
    EXPECT_EQ(d.Shown().items[0], "Communications Port (COM1)");
    EXPECT_EQ(d.rig.forms.portDialog.comboBox2.items,
              (std::vector<std::string>{"COM1", "COM4", "COM7"}));
    EXPECT_EQ(d.Shown().current, c.current);
  }
}

TEST(PortDialogFlow, OkOpensOnlyAChangedPortAndAlwaysCloses) {
  // Keeping item 1 leaves port 3 and opens nothing, while item 2 is COM7, so port 6 is stored and
  // opened. In the last case COM9 is absent and item 0 gives port 0, which differs from 8 and is
  // therefore opened.
  const struct {
    std::int16_t selected;
    int choice;
    std::int16_t after;
    std::vector<int> opened;
  } cases[] = {{3, 1, 3, {}}, {3, 2, 6, {6}}, {8, 0, 0, {0}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.choice);
    DialogRig d(kThreePorts, c.selected);
    d.Shown().current = c.choice;
    d.rig->Form3->Button1Click();
    EXPECT_EQ(d.rig->protocol.SelectedPort, c.after);
    EXPECT_EQ(d.rig.opened, c.opened);
    EXPECT_FALSE(d.rig.forms.portDialog.window.visible);
  }
}

TEST(PortDialogFlow, CancelRestoresTheSelectionAndKeepsThePort) {
  DialogRig d(kThreePorts, 6);
  d.Shown().current = 0;
  d.rig->Form3->Button2Click();
  EXPECT_EQ(d.rig->protocol.SelectedPort, 6);
  EXPECT_EQ(d.Shown().current, 2);
  EXPECT_TRUE(d.rig.opened.empty());
  EXPECT_FALSE(d.rig.forms.portDialog.window.visible);
}

// Ok must read the names of this showing: a port list that changed since the
// last showing would otherwise pick the port an earlier list had there.
TEST(PortDialogFlow, EachShowingListsThePortsAfresh) {
  DialogRig d(kThreePorts, 3);
  d.rig->Form3->Button2Click();
  d.rig.portSource->devices = {Port("COM9", "USB Serial Port (COM9)"), Port("COM2", "Modem (COM2)")};
  d.rig->Form3->Views().Window->Show();
  EXPECT_EQ(d.Shown().items,
            (std::vector<std::string>{"USB Serial Port (COM9)", "Modem (COM2)"}));
  // Item 0 is now COM9, which gives port 8; names left from the first showing would give COM1,
  // port 0.
  d.Shown().current = 0;
  d.rig->Form3->Button1Click();
  EXPECT_EQ(d.rig->protocol.SelectedPort, 8);
}

TEST(PortDialogFlow, NoPortsSelectNothingAndOkTakesComOne) {
  DialogRig d({}, 5);
  EXPECT_TRUE(d.Shown().items.empty());
  EXPECT_EQ(d.Shown().current, -1);
  // With no current item (-1) the port becomes 0, and since that differs from 5 it is opened too.
  d.rig->Form3->Button1Click();
  EXPECT_EQ(d.rig->protocol.SelectedPort, 0);
  EXPECT_EQ(d.rig.opened, std::vector<int>{0});
}

TEST(PortDialogFlow, LowerCaseNameIsFoundButNamesNoPort) {
  DialogRig d({Port("COM1", "One"), Port("com4", "Four")}, 3);
  EXPECT_EQ(d.Shown().current, 1);
  // The search for the current item ignores case, but the way back from item to port does not, so
  // Ok stores -1 here.
  EXPECT_EQ(d.rig->Form3->PortFromItem(1), -1);
  d.rig->Form3->Button1Click();
  EXPECT_EQ(d.rig->protocol.SelectedPort, -1);
}

}  // namespace
}  // namespace orvanel::fronttest
