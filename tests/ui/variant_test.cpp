// Which window each build presents, with its titles, pictures and saved port.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>

#include "shell/build_stamp.h"
#include "shell/settings_store.h"
#include "shell/titles.h"
#include "ui/agreement_dialog.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/panel_status_bar.h"
#include "ui/qt_views.h"
#include "ui/port_dialog.h"
#include "ui/upgrade_window.h"
#include "ui/version_dialog.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Creates an AppContext for various identities and checks the windows, captions, pictures and port
// numbers that result. The table-driven tests make a new TestApp for each row, with its own
// settings folder, so no row sees what another stored. A saved port has to be written through
// Settings before Create, because the context takes it up while it is being built. The closing
// tests go the other way and read the settings back after close.
struct VariantCase {
  const char* identity;  // nullptr: a build without identity
  WindowVariant variant;
  std::string caption;
};

// Built at run time because every caption contains the build date. Some captions are spelled out
// instead of taken from the title helpers, so the format itself is checked too.
std::vector<VariantCase> VariantCases() {
  const std::string date = BuildDate();
  // The choice of window is case-sensitive: YOQ_RAZU, used further down, gets the loader window,
  // while the lower-case yoq in the last row falls back to the updater.
  return {
      {kUpdaterIdentity, WindowVariant::Updater, LongTitle(kUpdaterIdentity, date)},
      {nullptr, WindowVariant::Updater, "Updater 2.7 - WUM15.4 00.04   [ " + date + " ]"},
      {"KT700 KT 1.0", WindowVariant::Updater, LongTitle("KT700 KT 1.0", date)},
      {kUpgradeIdentity, WindowVariant::Upgrade,
       std::string("Upgrade 1.1 -   ") + kUpgradeIdentity + "   - " + date},
      {"DRU YOQ 1.0", WindowVariant::Upgrade, UpgradeCaption("DRU YOQ 1.0", date)},
      {"KT200 01.00", WindowVariant::Loader,
       std::string("Loader 1.0 -   KT200 01.00   - ") + date},
      {kLoaderIdentity, WindowVariant::Loader,
       std::string("Loader 1.0 -   ") + kLoaderIdentity + "   - " + date + "   -(N)-"},
      {"yoq lower 1.0", WindowVariant::Updater, LongTitle("yoq lower 1.0", date)},
  };
}

TEST(Variant, FrontWindowCaptionAndFormsFollowTheIdentity) {
  for (const VariantCase& c : VariantCases()) {
    SCOPED_TRACE(c.identity ? c.identity : "(none)");
    AppOptions options;
    // A null pointer must not reach the string inside options.identity. Leaving it unset would
    // mean the image set's own identity, so the missing one is asked for by noIdentity.
    if (c.identity) options.identity = c.identity;
    options.noIdentity = c.identity == nullptr;
    TestApp app(options);
    AppContext& ctx = app.Create();
    EXPECT_EQ(ctx.Variant(), c.variant);
    // Form5 and Form6 exist only in their own variant, so code that uses them must check for null;
    // Form1 to Form4 exist in each.
    EXPECT_EQ(ctx.Form5 != nullptr, c.variant == WindowVariant::Upgrade);
    EXPECT_EQ(ctx.Form6 != nullptr, c.variant == WindowVariant::Loader);
    ASSERT_TRUE(ctx.Form1 && ctx.Form2 && ctx.Form3 && ctx.Form4);
    QWidget* front = ctx.FrontWindow();
    EXPECT_EQ(front->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(ctx.flow().ApplicationTitle, ctx.IdentityText());
    if (c.variant != WindowVariant::Updater) {
      // TForm1 keeps its design: no caption, no identity, never set up.
      EXPECT_EQ(ctx.Form1->windowTitle(), "RELEASE");
      EXPECT_EQ(Text(Find<QLabel>(ctx.Form1, "Label1")), "DE100z 01.1x");
      EXPECT_FALSE(ctx.Form1->Initialised());
    }
  }
}

// Hints are switched off: the hint is kept, but no control shows it as a tooltip.
TEST(Variant, HintKeepsTheCaptionWithoutTheLoaderSuffixAndShowsNoTooltip) {
  TestApp app(kLoaderIdentity);
  AppContext& ctx = app.Create();
  const std::string hint = LoaderCaption(kLoaderIdentity, BuildDate());
  EXPECT_EQ(ctx.Form6->property(kHintProperty).toString().toStdString(), hint);
  EXPECT_EQ(ctx.Form6->windowTitle().toStdString(), hint + "   -(N)-");
  EXPECT_TRUE(ctx.Form6->toolTip().isEmpty());
}

// YOQ and JUX identities lose the picture and set the search flag to 1; another loader identity
// keeps the picture with the flag at 0.
TEST(Variant, LoaderPictureAndSearchFlagFollowYoqAndJux) {
  const struct {
    const char* identity;
    bool noPicture;
  } cases[] = {{"YOQ_RAZU 01.14.00", true}, {"JUX 2.0", true}, {"XOBEK 1.0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    TestApp app(c.identity);
    AppContext& ctx = app.Create();
    ASSERT_NE(ctx.Form6, nullptr);
    // isVisibleTo tells whether the picture would appear if the form were shown, so the form can
    // stay hidden here.
    EXPECT_EQ(Find(ctx.Form6, "Image1")->isVisibleTo(ctx.Form6), !c.noPicture);
    EXPECT_EQ(ctx.flow().protocol.LoaderSearchFlag, c.noPicture ? 1 : 0);
    EXPECT_EQ(Text(Find<QLabel>(ctx.Form6, "Label5")), c.identity);
  }
}

// Image1 is expected hidden in all rows. KT700 and ZUR hide Image2 as well, while the updater
// identity and a missing one show it.
TEST(Variant, MainWindowPicturesByIdentity) {
  const struct {
    const char* identity;  // nullptr: none
    bool image1;
    bool image2;
  } cases[] = {{"KT700 KT 1.0", false, false}, {"ZUR 1.0", false, false},
               {kUpdaterIdentity, false, true}, {nullptr, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity ? c.identity : "(none)");
    AppOptions options;
    if (c.identity) options.identity = c.identity;
    options.noIdentity = c.identity == nullptr;
    TestApp app(options);
    AppContext& ctx = app.Create();
    EXPECT_EQ(Find(ctx.Form1, "Image1")->isVisibleTo(ctx.Form1), c.image1);
    EXPECT_EQ(Find(ctx.Form1, "Image2")->isVisibleTo(ctx.Form1), c.image2);
    EXPECT_EQ(Text(Find<QLabel>(ctx.Form1, "Label1")), ctx.IdentityText());
  }
}

// One stored port text with the numbers it should lead to. opened is one below selected for the
// updater and upgrade windows, and one above it for a loader with a stored port: 11 gives 10
// there, 2 gives 3 here. With nothing stored it is -1 in each variant. A null panel skips the
// status bar check.
struct PortCase {
  const char* identity;
  const char* stored;  // nullptr: nothing stored
  std::int16_t selected;
  std::int16_t opened;
  const char* panel;  // the port panel of the front window's status bar
};

// The number is read leniently: " 7x" gives 7, with the blank and the trailing letter ignored. The
// panel shows the number plus one, so 7 reads COM8, and -1 reads as dashes.
TEST(Variant, SavedPortIsReadIntoTheSelectedPort) {
  const PortCase cases[] = {
      {kUpdaterIdentity, nullptr, 0, -1, "COM1"},
      {kUpdaterIdentity, "11", 11, 10, "COM12"},
      {kUpdaterIdentity, "-1", -1, -2, "-----"},
      {kUpdaterIdentity, " 7x", 7, 6, "COM8"},
      {kUpgradeIdentity, nullptr, 0, -1, "COM1"},
      {kUpgradeIdentity, "4", 4, 3, "COM5"},
      {kLoaderIdentity, nullptr, 0, -1, nullptr},
      {kLoaderIdentity, "-1", -1, 0, nullptr},
      {kLoaderIdentity, "2", 2, 3, nullptr},
  };
  for (const PortCase& c : cases) {
    SCOPED_TRACE(std::string(c.identity) + " / " + (c.stored ? c.stored : "(none)"));
    TestApp app(c.identity);
    // The index is worked out from the identity, since the setting must be stored before there is
    // a context to ask for its variant.
    const int index = VariantIndex(SelectWindowVariant(c.identity));
    if (c.stored) WriteSetting(*app.Settings(), "com", c.stored, index);
    AppContext& ctx = app.Create();
    EXPECT_EQ(ctx.flow().protocol.SelectedPort, c.selected);
    EXPECT_EQ(ctx.flow().protocol.OpenedPort, c.opened);
    if (c.panel) {
      auto* bar = Find<PanelStatusBar>(ctx.FrontWindow(), "StatusBar1");
      EXPECT_EQ(bar->PanelText(0).toStdString(), c.panel);
    }
  }
}

TEST(Variant, LoaderWithoutSavedPortAsksForOneInThePromptLook) {
  // The cast gives the list a single element type; a bare nullptr beside string literals would not
  // compile.
  for (const char* stored : {static_cast<const char*>(nullptr), "-2", "-1"}) {
    SCOPED_TRACE(stored ? stored : "(none)");
    TestApp app(kLoaderIdentity);
    // 2 is the loader's index, the one under which its port is stored.
    if (stored) WriteSetting(*app.Settings(), "com", stored, 2);
    AppContext& ctx = app.Create();
    auto* label = Find<QLabel>(ctx.Form6, "Label1");
    // A missing port and -2 both count as not valid, whereas -1 is accepted and leaves the
    // ordinary prompt.
    const bool invalid = stored == nullptr || std::string(stored) == "-2";
    EXPECT_EQ(Text(label), invalid ? kPortNotValid : kLoaderPrompt);
    EXPECT_TRUE(label->font().italic());
    EXPECT_FALSE(label->font().bold());
    EXPECT_TRUE(HasDesignedHeight(label->font(), 25));
    EXPECT_EQ(TextColour(label), Rgb(clBlack));
    EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
  }
}

TEST(Variant, ClosingTheFrontWindowStoresThePortInItsOwnKey) {
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    AppContext& ctx = app.Create();
    // Differs from the 0 that an empty store gives, so finding 11 afterwards proves that closing
    // wrote it.
    ctx.flow().protocol.SelectedPort = 11;
    ctx.FrontWindow()->show();
    ctx.FrontWindow()->close();
    const int index = VariantIndex(ctx.Variant());
    EXPECT_EQ(ReadSetting(*app.Settings(), "com", index), "11");
    // The indexes 0 to 2 cover the three variants; the keys of the other two must stay empty.
    for (int other = 0; other < 3; ++other) {
      if (other != index) {
        EXPECT_EQ(ReadSetting(*app.Settings(), "com", other), "");
      }
    }
    EXPECT_TRUE(ctx.ShuttingDown());
  }
}

TEST(Variant, NegativePortIsWrittenBackWithItsSign) {
  TestApp app(kUpdaterIdentity);
  app.Create();
  app->flow().protocol.SelectedPort = -1;
  // The form was never shown, yet close still runs its handler and stores the port. The next test
  // therefore does not pass merely because its window is hidden.
  app->Form1->close();
  EXPECT_EQ(ReadSetting(*app.Settings(), "com", 0), "-1");
}

TEST(Variant, HiddenMainWindowStoresNothingWhenClosed) {
  TestApp app(kLoaderIdentity);
  app.Create();
  // A loader build has a Form1 too, but not as its front window, so closing it must neither store
  // a port nor start the shutdown.
  app->Form1->close();
  EXPECT_EQ(ReadSetting(*app.Settings(), "com", 0), "");
  EXPECT_FALSE(app->ShuttingDown());
}

// ProgressBar1 gives up 163 pixels, from 617 to 454, when the second bar is visible; with a single
// image it keeps its full width and the second bar is hidden.
TEST(Variant, UpgradeMultiImageNarrowsTheBarForTheOverallOne) {
  const struct {
    const char* identity;
    bool multi;
  } cases[] = {{"DRU QIV 1.0", true}, {kUpgradeIdentity, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.identity);
    TestApp app(c.identity);
    AppContext& ctx = app.Create();
    EXPECT_EQ(ctx.flow().images.MultiImageMode, c.multi ? 1 : 0);
    EXPECT_EQ(ctx.flow().presenter.Panels.DevicePanel, 3);
    EXPECT_EQ(Find(ctx.Form5, "ProgressBar1")->width(), c.multi ? 454 : 617);
    EXPECT_EQ(Find(ctx.Form5, "ProgressBar2")->isVisibleTo(ctx.Form5), c.multi);
  }
}

TEST(Variant, FormsHaveTheirDesignedClientSizesAndFonts) {
  // Three applications live side by side because each variant sets up only its own front window.
  // The dialogs are measured on the loader's.
  TestApp app(kLoaderIdentity);
  AppContext& ctx = app.Create();
  TestApp upgrade(kUpgradeIdentity);
  upgrade.Create();
  TestApp updater(kUpdaterIdentity);
  updater.Create();
  // The main windows are measured by their central widget, since the size of a QMainWindow also
  // takes in its status bar and menu. The dialogs have no such extras and are measured whole.
  EXPECT_EQ(ctx.Form6->centralWidget()->size(), QSize(635, 255));
  EXPECT_EQ(upgrade->Form5->centralWidget()->size(), QSize(630, 181));
  EXPECT_EQ(updater->Form1->centralWidget()->size(), QSize(511, 265));
  EXPECT_EQ(ctx.Form3->size(), QSize(456, 94));
  EXPECT_EQ(ctx.Form4->size(), QSize(396, 234));
  EXPECT_EQ(ctx.Form2->size(), QSize(564, 302));

  const QFont identity = Find(updater->Form1, "Label1")->font();
  EXPECT_EQ(identity.pixelSize(), 40);
  EXPECT_TRUE(identity.bold());
  // QFontInfo reports the font that was actually matched, while QFont would only repeat the family
  // asked for.
  EXPECT_TRUE(QFontInfo(identity).family().contains("Serif")) << QFontInfo(identity).family().toStdString();
  EXPECT_EQ(Find(updater->Form1, "Label3")->font().pixelSize(), 24);
  EXPECT_EQ(Find(updater->Form1, "Label4")->font().pixelSize(), 16);
  EXPECT_EQ(Find(updater->Form1, "Button1")->font().pixelSize(), 11);
  EXPECT_EQ(Find(upgrade->Form5, "Button1")->font().pixelSize(), 33);
  EXPECT_TRUE(QFontInfo(Find(ctx.Form4, "ListBox1")->font()).fixedPitch());
  // A positive height limits ascent plus descent, so the pixel size that fits depends on the
  // installed font and cannot be compared with a fixed number.
  EXPECT_TRUE(HasDesignedHeight(Find(ctx.Form6, "Label5")->font(), 32));
  EXPECT_TRUE(HasDesignedHeight(Find(ctx.Form6, "Label6")->font(), 25));
  EXPECT_FALSE(Find(ctx.Form6, "StatusBar1")->isVisibleTo(ctx.Form6));
  EXPECT_EQ(Find<PanelStatusBar>(updater->Form1, "StatusBar1")->PanelCount(), 4);
  EXPECT_EQ(Find<PanelStatusBar>(upgrade->Form5, "StatusBar1")->PanelCount(), 5);
}

}  // namespace
}  // namespace orvanel::uitest
