// Where each presenter operation lands on each front window.
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include "protocol/board_names.h"
#include "support/every_presenter_call.h"
#include "ui/panel_status_bar.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// The colour the form is painted in: what clBtnFace stands for.
QColor FaceColour(const QWidget* form) { return form->palette().color(QPalette::Window); }

// What a window shows, to prove a hidden TForm1 is left alone.
std::vector<std::string> Snapshot(QWidget* form) {
  // Each widget gives one line with its name, visibility, enabled state, colours, font size and
  // label text. Actions are not widgets and follow separately with their enabled state.
  std::vector<std::string> out;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // isVisibleTo tells whether the widget would be seen if the form were shown. isVisible would
    // be false for all children of a hidden form and reveal no change.
    std::string line = w->objectName().toStdString() + (w->isVisibleTo(form) ? " v" : " h") +
                       (w->isEnabled() ? "e " : "d ") + TextColour(w).name().toStdString() +
                       BackColour(w).name().toStdString() + std::to_string(w->font().pixelSize());
    if (auto* label = qobject_cast<QLabel*>(w)) line += " " + label->text().toStdString();
    out.push_back(line);
  }
  for (QAction* a : form->findChildren<QAction*>()) out.push_back(a->isEnabled() ? "A+" : "A-");
  return out;
}

// Runs the two identities whose front window is not Form1. Equal snapshots before and after mean
// that no operation changed a recorded property, and a null MainStatusBar keeps callers from
// reaching that window's bar.
TEST(Presenter, NeverTouchesTheHiddenMainWindow) {
  for (const char* identity : {kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    AppContext& ctx = app.Create();
    const auto before = Snapshot(ctx.Form1);
    testing::RunEveryPresenterOperation(ctx.flow().presenter);
    EXPECT_EQ(Snapshot(ctx.Form1), before);
    EXPECT_EQ(ctx.flow().presenter.MainStatusBar(), nullptr);
  }
}

// The loader's front window is Form6. Its widgets are looked up once Create has run, and they
// belong to the form, so the fixture never deletes them.
class LoaderPresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Create();
    label_ = Find<QLabel>(app_->Form6, "Label1");
    update_ = Find<QPushButton>(app_->Form6, "Button1");
    abort_ = Find<QPushButton>(app_->Form6, "Button2");
  }
  TestApp app_{kLoaderIdentity};
  QLabel* label_ = nullptr;
  QPushButton* update_ = nullptr;
  QPushButton* abort_ = nullptr;
};

// The colour passed in decides the whole look: red and green give bold text of height 32, black
// gives plain text of height 25. clBtnFace would be unreadable as a text colour on the form, so it
// is shown as black.
TEST_F(LoaderPresenter, StatusLookFollowsTheColour) {
  const struct {
    Colour colour;
    Colour shown;
    bool bold;
    int height;
  } cases[] = {{clBtnFace, clBlack, false, 25}, {clBlack, clBlack, false, 25},
               {clRed, clRed, true, 32}, {clGreen, clGreen, true, 32}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colour);
    app_->flow().presenter.ShowOutcome("x", clRed, 0);  // centred first, to see the status undo it
    app_->flow().presenter.ShowStatus(" Programming... ", c.colour);
    EXPECT_EQ(Text(label_), " Programming... ");
    EXPECT_EQ(TextColour(label_), Rgb(c.shown));
    EXPECT_EQ(label_->font().bold(), c.bold);
    EXPECT_FALSE(label_->font().italic());
    EXPECT_TRUE(HasDesignedHeight(label_->font(), c.height));
    EXPECT_TRUE(label_->alignment() & Qt::AlignLeft);
  }
}

// This window keeps both buttons in view and only switches their enabled state, unlike the other
// two, which hide one of them. ShowOutcome brings back the idle state by itself, with no call to
// ShowIdleControls.
TEST_F(LoaderPresenter, OutcomeIsCentredBoldAndRestoresTheButtons) {
  app_->flow().presenter.ShowBusyControls();
  EXPECT_FALSE(update_->isEnabled());
  EXPECT_TRUE(abort_->isEnabled());
  app_->flow().presenter.ShowOutcome(" User Abort !! ", clRed, 0);
  EXPECT_EQ(Text(label_), " User Abort !! ");
  EXPECT_TRUE(label_->alignment() & Qt::AlignHCenter);
  EXPECT_TRUE(label_->font().bold());
  EXPECT_TRUE(HasDesignedHeight(label_->font(), 32));
  EXPECT_EQ(TextColour(label_), QColor(255, 0, 0));
  EXPECT_TRUE(update_->isEnabled());
  EXPECT_FALSE(abort_->isEnabled());
}

TEST_F(LoaderPresenter, IdleGivesUpdateTheFocus) {
  app_->flow().presenter.ShowBusyControls();
  app_->flow().presenter.ShowIdleControls();
  EXPECT_TRUE(update_->isEnabled());
  EXPECT_FALSE(abort_->isEnabled());
  // focusWidget remembers the focus inside a window that is not shown, where hasFocus would be
  // false. Qt ignores setFocus on a disabled widget, so the button has to be enabled before it is
  // given the focus.
  EXPECT_EQ(app_->Form6->focusWidget(), update_);
}

// The same values are passed twice and only Extended differs: without it both labels stay empty.
// With it the board name comes from ImageBoardCode 5, not from BoardCode 7, and the numbers are
// written as two lower-case hex digits, so 0x0C becomes "0x0c".
TEST_F(LoaderPresenter, DeviceInfoOnlyWithTheExtendedIdentity) {
  auto* hw = Find<QLabel>(app_->Form6, "Label6");
  auto* bs = Find<QLabel>(app_->Form6, "Label7");
  DeviceInfo info;
  info.BootloaderVersion = 0x0C;
  info.Preparation = 0x81;
  info.BoardCode = 7;
  info.ImageBoardCode = 5;
  app_->flow().presenter.ShowDeviceInfo(info);
  EXPECT_EQ(Text(hw), "");
  EXPECT_EQ(Text(bs), "");
  info.Extended = true;
  app_->flow().presenter.ShowDeviceInfo(info);
  EXPECT_EQ(Text(hw), std::string(BoardName(5)) + " - 0x81");  // the image's board
  EXPECT_EQ(Text(bs), "0x0c");
}

// The upgrade identity's front window is Form5, which shows its texts in the panels of a status
// bar instead of a label.
class UpgradePresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Create();
    bar_ = Find<PanelStatusBar>(app_->Form5, "StatusBar1");
    start_ = Find<QPushButton>(app_->Form5, "Button1");
    stop_ = Find<QPushButton>(app_->Form5, "Button2");
  }
  TestApp app_{kUpgradeIdentity};
  PanelStatusBar* bar_ = nullptr;
  QPushButton* start_ = nullptr;
  QPushButton* stop_ = nullptr;
};

// Status and outcome both write to panel 1, the later text replacing the earlier. Red and green
// are passed to prove that the colour is ignored, and panel 3 must stay empty.
TEST_F(UpgradePresenter, TextsGoToTheMessagePanelWhateverTheColour) {
  QWidget* panel = Find(app_->Form5, "Panel1");
  const QColor background = BackColour(panel);
  app_->flow().presenter.ShowStatus("Search Device", clRed);
  EXPECT_EQ(bar_->PanelText(1), "Search Device");
  app_->flow().presenter.ShowOutcome(" not Response ", clGreen, 0);
  EXPECT_EQ(bar_->PanelText(1), " not Response ");
  EXPECT_EQ(BackColour(panel), background);
  EXPECT_EQ(bar_->PanelText(3), "");
}

TEST_F(UpgradePresenter, BusyBlanksPanelThreeAndSwapsTheButtons) {
  // An old result is placed here first, so the test can see busy replace it with a single space.
  bar_->SetPanelText(3, "Found 2580");
  app_->flow().presenter.ShowBusyControls();
  EXPECT_EQ(bar_->PanelText(3), " ");
  EXPECT_EQ(bar_->PanelText(2), "");
  EXPECT_TRUE(stop_->isVisibleTo(app_->Form5));
  EXPECT_FALSE(start_->isVisibleTo(app_->Form5));
  // An outcome alone ends the busy state: it swaps the buttons back and moves the focus to the
  // start button.
  app_->flow().presenter.ShowOutcome(" CHK Error !! ", clRed, 0);
  EXPECT_FALSE(stop_->isVisibleTo(app_->Form5));
  EXPECT_TRUE(start_->isVisibleTo(app_->Form5));
  EXPECT_EQ(app_->Form5->focusWidget(), start_);
}

// Shade 1 gives a fixed grey. Shade 0 goes back to the window colour of the form's palette, not to
// a stored constant.
TEST_F(UpgradePresenter, ShadeColoursThePanel) {
  QWidget* panel = Find(app_->Form5, "Panel1");
  app_->flow().presenter.ShadeBanner(1);
  EXPECT_EQ(BackColour(panel), QColor(0xC0, 0xC0, 0xC0));
  app_->flow().presenter.ShadeBanner(0);
  EXPECT_EQ(BackColour(panel), FaceColour(app_->Form5));
}

// The protocol gets a status bar only for the window in front; the other getter returns null, so
// callers have to check it.
TEST_F(UpgradePresenter, ProtocolReachesItsStatusBarOnly) {
  EXPECT_EQ(app_->flow().presenter.UpgradeStatusBar(), bar_);
  EXPECT_EQ(app_->flow().presenter.MainStatusBar(), nullptr);
  EXPECT_EQ(app_->flow().presenter.Front(), WindowVariant::Upgrade);
}

// The updater identity's front window is Form1. Here Label2 serves as the coloured bar for both
// statuses and outcomes.
class MainPresenter : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.Create();
    form_ = app_->Form1;
    bar_ = Find<QLabel>(form_, "Label2");
  }
  TestApp app_{kUpdaterIdentity};
  QWidget* form_ = nullptr;
  QLabel* bar_ = nullptr;
};

TEST_F(MainPresenter, OutcomeIsWhiteOnAColouredBar) {
  app_->flow().presenter.ShowBusyControls();
  // The test disables the menu item itself, so the check below proves that ShowOutcome enables it
  // again.
  form_->findChild<QAction*>("S1")->setEnabled(false);
  app_->flow().presenter.ShowOutcome(" Program Ok ", clGreen, 1);
  EXPECT_TRUE(bar_->isVisibleTo(form_));
  EXPECT_EQ(Text(bar_), " Program Ok ");
  // clGreen is the half-bright green with 0x80, not the full 255.
  EXPECT_EQ(BackColour(bar_), QColor(0, 0x80, 0));
  EXPECT_EQ(TextColour(bar_), QColor(255, 255, 255));
  EXPECT_TRUE(bar_->autoFillBackground());
  EXPECT_TRUE(form_->findChild<QAction*>("S1")->isEnabled());
  EXPECT_TRUE(Find(form_, "Button1")->isVisibleTo(form_));
  EXPECT_FALSE(Find(form_, "Button2")->isVisibleTo(form_));
  EXPECT_EQ(form_->focusWidget(), Find(form_, "Button1"));
}

// Here the colour goes to the background and the text is black, whereas an outcome writes in
// white. clBtnFace therefore makes the bar blend into the form until HideOutcomeBar removes it.
TEST_F(MainPresenter, StatusIsBlackOnTheGivenColour) {
  app_->flow().presenter.ShowStatus(" Programming... ", clBtnFace);
  EXPECT_EQ(Text(bar_), " Programming... ");
  EXPECT_EQ(BackColour(bar_), FaceColour(form_));
  EXPECT_EQ(TextColour(bar_), QColor(0, 0, 0));
  app_->flow().presenter.HideOutcomeBar();
  EXPECT_FALSE(bar_->isVisibleTo(form_));
}

// The two buttons share a place on the form, so exactly one of them may be visible at a time.
TEST_F(MainPresenter, BusyAndIdleSwapTheOverlappingButtons) {
  app_->flow().presenter.ShowBusyControls();
  EXPECT_TRUE(Find(form_, "Button2")->isVisibleTo(form_));
  EXPECT_FALSE(Find(form_, "Button1")->isVisibleTo(form_));
  app_->flow().presenter.ShowIdleControls();
  EXPECT_FALSE(Find(form_, "Button2")->isVisibleTo(form_));
  EXPECT_TRUE(Find(form_, "Button1")->isVisibleTo(form_));
}

// Extended decides where the marks come from. Without it the line shows the image's values, board
// 9 and 0x11; with it the device's own, board 7 and 0x02. The version 0x1F is the same in both,
// and the hex digits carry no 0x prefix.
TEST_F(MainPresenter, DeviceLineUsesDeviceOrImageMarks) {
  auto* line = Find<QLabel>(form_, "Label3");
  DeviceInfo info;
  info.BootloaderVersion = 0x1F;
  info.BoardCode = 7;
  info.Preparation = 0x02;
  info.ImageBoardCode = 9;
  info.ImagePreparation = 0x11;
  app_->flow().presenter.ShowDeviceInfo(info);
  EXPECT_EQ(Text(line), std::string("BIOS:1f - ") + BoardName(9) + " - Preparation11");
  info.Extended = true;
  app_->flow().presenter.ShowDeviceInfo(info);
  EXPECT_EQ(Text(line), std::string("BIOS:1f - ") + BoardName(7) + " - Preparation02");
  EXPECT_TRUE(line->isVisibleTo(form_));
  EXPECT_EQ(TextColour(line), QColor(0, 0, 0));
}

// The cases sit on both sides of each limit: 8 and 31 still show the record line, 7 and 32 hide
// it.
TEST_F(MainPresenter, RecordLineOnlyForBootloadersEightToThirtyOne) {
  auto* record = Find<QLabel>(form_, "Label4");
  const struct {
    std::uint8_t version;
    bool shown;
  } cases[] = {{7, false}, {8, true}, {31, true}, {32, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    DeviceInfo info;
    info.BootloaderVersion = c.version;
    info.RecordText = "REL 3.2";
    app_->flow().presenter.ShowDeviceInfo(info);
    EXPECT_EQ(record->isVisibleTo(form_), c.shown);
    if (c.shown) {
      EXPECT_EQ(Text(record), "REL 3.2");
    }
  }
  DeviceInfo emptied;
  emptied.BootloaderVersion = 9;
  // The explicit length keeps the leading zero byte in the string. The label must end at that byte
  // and stay empty instead of showing ABC.
  emptied.RecordText = std::string("\0ABC", 4);  // first byte 0xFF already cleared
  app_->flow().presenter.ShowDeviceInfo(emptied);
  EXPECT_EQ(Text(record), "");
}

// Shade 7 gives the same grey as shade 1 does on the upgrade window, so the value is no grey
// level.
TEST_F(MainPresenter, ShadeGreysTheIdentityBanner) {
  QWidget* banner = Find(form_, "Label1");
  app_->flow().presenter.ShadeBanner(7);
  EXPECT_EQ(BackColour(banner), QColor(0xC0, 0xC0, 0xC0));
  app_->flow().presenter.ShadeBanner(0);
  EXPECT_EQ(BackColour(banner), FaceColour(form_));
}

// Port numbers count from zero, so 11 reads COM12, and -1 for no port gives dashes. The bar is
// passed in by the caller and does not have to be looked up by the presenter.
TEST_F(MainPresenter, PortNameGoesToTheBarItIsGiven) {
  auto* bar = Find<PanelStatusBar>(form_, "StatusBar1");
  const struct {
    std::int16_t port;
    const char* text;
  } cases[] = {{-1, "-----"}, {0, "COM1"}, {11, "COM12"}};
  for (const auto& c : cases) {
    app_->flow().presenter.ShowPortName(*bar, c.port);
    EXPECT_EQ(bar->PanelText(0).toStdString(), c.text);
  }
  EXPECT_EQ(app_->flow().presenter.MainStatusBar(), bar);
}

// Windows keeps red in the lowest byte: 0x00FF8000 has blue 0xFF, green 0x80 and red 0. clBtnFace
// holds no such value and is resolved through the palette, as its window colour.
TEST(Colours, WindowsValuesBecomeQtColours) {
  const QPalette palette;
  EXPECT_EQ(ToQColor(clRed, palette), QColor(255, 0, 0));
  EXPECT_EQ(ToQColor(clGreen, palette), QColor(0, 128, 0));
  EXPECT_EQ(ToQColor(0x00FF8000, palette), QColor(0, 0x80, 0xFF));  // BBGGRR
  EXPECT_EQ(ToQColor(clBtnFace, palette), palette.color(QPalette::Window));
}

// Under a theme whose button colour differs from the window colour, the
// banner, the device lines and " Programming... " keep the form's shade.
TEST_F(MainPresenter, FaceColourIsTheFormsOwnUnderAnyTheme) {
  // Button and Window get clearly different colours, so code that took the face colour from the
  // Button role would fail below.
  QPalette themed = form_->palette();
  themed.setColor(QPalette::Button, QColor(0x30, 0x60, 0x90));
  themed.setColor(QPalette::Window, QColor(0xE0, 0xD0, 0xC0));
  form_->setPalette(themed);
  // Going to grey and back makes the presenter set the face colour anew, after the palette has
  // changed.
  app_->flow().presenter.ShadeBanner(1);
  app_->flow().presenter.ShadeBanner(0);
  DeviceInfo info;
  // Version 9 lies within 8 to 31, the range in which Label4 is used.
  info.BootloaderVersion = 9;
  app_->flow().presenter.ShowDeviceInfo(info);
  app_->flow().presenter.ShowStatus(" Programming... ", clBtnFace);
  for (const char* name : {"Label1", "Label3", "Label4", "Label2"}) {
    EXPECT_EQ(BackColour(Find(form_, name)), QColor(0xE0, 0xD0, 0xC0)) << name;
  }
}

}  // namespace
}  // namespace orvanel::uitest
