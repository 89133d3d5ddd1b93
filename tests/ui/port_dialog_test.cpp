// The port setup dialog over an injected list of ports.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QPushButton>

#include "ui/port_dialog.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// The first name ends up in ComboBox2 and the friendly one in ComboBox1, at the same item index.
PortDevice Port(const char* name, const char* friendly) { return {true, name, friendly}; }

// Runs the dialog in an updater application and records each port index that the program tries to
// open. Port numbers count from zero, so 3 means COM4, while item indexes follow the list.
class PortDialog : public ::testing::Test {
 protected:
  // The order matters: SelectedPort is set after Create but before show, because showing the
  // dialog fills the lists and picks the item from it. A second call replaces the application and
  // looks the widgets up again.
  void Start(std::vector<PortDevice> ports, std::int16_t selected) {
    AppOptions options;
    options.identity = kUpdaterIdentity;
    options.ports = std::move(ports);
    options.portPaths = [this](int index) {
      opened_.push_back(index);
      return std::string();  // nothing behind it: the open fails
    };
    app_ = std::make_unique<TestApp>(options);
    app_->Create();
    (*app_)->flow().protocol.SelectedPort = selected;
    dialog_ = (*app_)->Form3;
    shown_ = Find<QComboBox>(dialog_, "ComboBox1");
    names_ = Find<QComboBox>(dialog_, "ComboBox2");
    dialog_->show();
  }
  std::int16_t Selected() { return (*app_)->flow().protocol.SelectedPort; }
  void Press(const char* button) { Find<QPushButton>(dialog_, button)->click(); }

  std::unique_ptr<TestApp> app_;
  TForm3* dialog_ = nullptr;
  QComboBox* shown_ = nullptr;
  QComboBox* names_ = nullptr;
  std::vector<int> opened_;
};

const std::vector<PortDevice> kThreePorts = {Port("COM1", "Communications Port (COM1)"),
                                             Port("COM4", "USB Serial Port (COM4)"),
                                             Port("COM7", "Bluetooth Link (COM7)")};

// Port 3 is COM4, the second entry of the list, hence item 1. The box with the short names runs
// parallel to the visible one but stays hidden.
TEST_F(PortDialog, ShowListsFriendlyNamesWithTheCurrentPortSelected) {
  Start(kThreePorts, 3);
  ASSERT_EQ(shown_->count(), 3);
  EXPECT_EQ(shown_->itemText(0), "Communications Port (COM1)");
  EXPECT_EQ(shown_->itemText(2), "Bluetooth Link (COM7)");
  EXPECT_EQ(names_->itemText(1), "COM4");
  EXPECT_EQ(shown_->currentIndex(), 1);
  EXPECT_FALSE(names_->isVisibleTo(dialog_));
  EXPECT_EQ(dialog_->windowTitle(), "Setup");
}

// Port 8 would be COM9, which is not listed, so it falls back to item 0 just as -1 does.
TEST_F(PortDialog, NoPortOrAMissingPortSelectsTheFirstItem) {
  for (std::int16_t selected : {std::int16_t(-1), std::int16_t(8)}) {
    Start(kThreePorts, selected);
    EXPECT_EQ(shown_->currentIndex(), 0);
  }
}

// An unchanged choice must not touch the port, so no open attempt is recorded.
TEST_F(PortDialog, OkWithoutChangeKeepsThePortClosed) {
  Start(kThreePorts, 3);
  Press("Button1");
  EXPECT_EQ(Selected(), 3);
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(dialog_->isVisible());
}

// Item 2 is COM7, so port 6 is selected and asked for once. The open fails here, since the path is
// empty, and the selection stays all the same.
TEST_F(PortDialog, OkOnAnotherPortSelectsAndOpensItOnce) {
  Start(kThreePorts, 3);
  shown_->setCurrentIndex(2);
  Press("Button1");
  EXPECT_EQ(Selected(), 6);
  EXPECT_EQ(opened_, std::vector<int>{6});
  EXPECT_FALSE(dialog_->isVisible());
}

// The user changes nothing, but the dialog already shows COM1 in place of the missing port. OK
// compares 0 with the saved 8 and therefore opens port 0.
TEST_F(PortDialog, OkAfterTheSavedPortVanishedTakesTheFirstListedPort) {
  Start(kThreePorts, 8);  // COM9 is gone
  Press("Button1");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(opened_, std::vector<int>{0});
}

// Item 0 was chosen, but Cancel goes back to port 6, which is item 2 again, and opens nothing.
TEST_F(PortDialog, CancelRestoresTheSelectionAndThePort) {
  Start(kThreePorts, 6);
  shown_->setCurrentIndex(0);
  Press("Button2");
  EXPECT_EQ(Selected(), 6);
  EXPECT_EQ(shown_->currentIndex(), 2);
  EXPECT_TRUE(opened_.empty());
  EXPECT_FALSE(dialog_->isVisible());
}

// With no items the current index is -1, yet OK ends with port 0 and tries to open it; it neither
// keeps 5 nor stores -1.
TEST_F(PortDialog, EmptyListSelectsNothingAndOkTakesComOne) {
  Start({}, 5);
  EXPECT_EQ(shown_->count(), 0);
  EXPECT_EQ(shown_->currentIndex(), -1);
  Press("Button1");
  EXPECT_EQ(Selected(), 0);
  EXPECT_EQ(opened_, std::vector<int>{0});
}

// Finding the saved port ignores case, so "com4" is picked for port 3. Turning an item back into a
// number does not, so PortFromItem gives -1 and OK stores that.
TEST_F(PortDialog, LowerCaseNameIsFoundButNamesNoPort) {
  Start({Port("COM1", "One"), Port("com4", "Four")}, 3);
  EXPECT_EQ(shown_->currentIndex(), 1);
  EXPECT_EQ(dialog_->PortFromItem(1), -1);
  Press("Button1");
  EXPECT_EQ(Selected(), -1);
}

// A count that stays at 3 shows that the old items are cleared before filling, and item 2 shows
// that the new SelectedPort is read.
TEST_F(PortDialog, EveryShowRefillsTheLists) {
  Start(kThreePorts, 0);
  dialog_->hide();
  (*app_)->flow().protocol.SelectedPort = 6;
  dialog_->show();
  EXPECT_EQ(shown_->count(), 3);
  EXPECT_EQ(shown_->currentIndex(), 2);
}

// A default or auto-default button could be pressed by Enter while the focus is elsewhere.
TEST_F(PortDialog, ButtonsAreNotDefaults) {
  Start(kThreePorts, 0);
  for (const char* name : {"Button1", "Button2"}) {
    auto* button = Find<QPushButton>(dialog_, name);
    EXPECT_FALSE(button->isDefault());
    EXPECT_FALSE(button->autoDefault());
  }
}

// The Loader's Change Port on an open dialog only brings it forward: the
// border is set once, so the shown dialog is not re-created and refilled.
TEST(PortDialogFromLoader, ChangePortWhileOpenKeepsTheUsersChoice) {
  AppOptions options;
  options.identity = kLoaderIdentity;
  options.ports = kThreePorts;
  TestApp app(options);
  AppContext& ctx = app.Create();
  ctx.Form6->show();
  // A chosen position keeps the comparison below from passing merely because both windows sit at
  // the same default place.
  ctx.Form6->move(150, 120);
  ctx.flow().Form6->ChangePort1Click();
  TForm3* dialog = ctx.Form3;
  ASSERT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowType(), Qt::Tool);
  EXPECT_EQ(dialog->pos(), ctx.Form6->pos());
  auto* shown = Find<QComboBox>(dialog, "ComboBox1");
  shown->setCurrentIndex(2);
  // A refill would pick the item of SelectedPort again and lose item 2, which the user has chosen
  // but not yet confirmed.
  ctx.flow().Form6->ChangePort1Click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(shown->count(), 3);
  EXPECT_EQ(shown->currentIndex(), 2);
}

// The menus reach their handlers: each front window's port item shows the dialog.
TEST(PortDialogFromMenus, EveryFrontWindowsPortItemShowsTheDialog) {
  const struct {
    const char* identity;
    const char* action;
  } cases[] = {{kUpdaterIdentity, "S1"}, {kUpgradeIdentity, "SerialPort1"},
               {kLoaderIdentity, "ChangePort1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    AppOptions options;
    options.identity = c.identity;
    options.ports = kThreePorts;
    TestApp app(options);
    AppContext& ctx = app.Create();
    ctx.FrontWindow()->show();
    auto* action = ctx.FrontWindow()->findChild<QAction*>(c.action);
    // findChild returns null when the name is absent, so stop before triggering it.
    ASSERT_NE(action, nullptr);
    action->trigger();
    EXPECT_TRUE(ctx.Form3->isVisible());
    EXPECT_EQ(Find<QComboBox>(ctx.Form3, "ComboBox1")->count(), 3);
  }
}

}  // namespace
}  // namespace orvanel::uitest
