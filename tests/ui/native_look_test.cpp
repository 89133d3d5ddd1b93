// What the Qt windows add to the flow so they behave as native ones: font
// heights by the design's rule, dialogs owned by the front window, and the
// application's name for the desktop.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "front/loader_window_flow.h"
#include "ui/design.h"
#include "ui/qt_host.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

TEST(NativeLook, PositiveHeightsAreCellsNegativeOnesPixelSizes) {
  App();
  InstallFontSubstitutes();
  for (const char* family : {"Tahoma", "Times", "MS Sans Serif"}) {
    for (int height : {25, 32, -24, -40}) {
      for (bool bold : {false, true}) {
        SCOPED_TRACE(std::string(family) + " " + std::to_string(height) + (bold ? " bold" : ""));
        QFont font(family);
        font.setBold(bold);
        SetFontHeight(font, height);
        EXPECT_TRUE(HasDesignedHeight(font, height));
      }
    }
  }
}

TEST(NativeLook, LoaderTextsFitTheirLines) {
  TestApp app(kLoaderIdentity);
  AppContext& ctx = app.Create();
  const struct {
    const char* name;
    int height;
  } labels[] = {{"Label2", 32}, {"Label5", 32}, {"Label6", 25}, {"Label1", 25}};
  for (const auto& label : labels) {
    EXPECT_TRUE(HasDesignedHeight(Find(ctx.Form6, label.name)->font(), label.height)) << label.name;
  }
  ctx.flow().presenter.ShowOutcome(" User Abort !! ", clRed, 0);
  auto* line = Find<QLabel>(ctx.Form6, "Label1");
  EXPECT_TRUE(HasDesignedHeight(line->font(), 32));
  const QFontMetrics metrics(line->font());
  EXPECT_LE(metrics.ascent() + metrics.descent(), line->height()) << "no letter is clipped";
}

TEST(NativeLook, DialogsAreOwnedByTheFrontWindowAndKeepTheirFrames) {
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    AppContext& ctx = app.Create();
    const struct {
      QWidget* dialog;
      Qt::WindowType type;  // by the design's border
    } dialogs[] = {{ctx.Form2, Qt::Dialog}, {ctx.Form3, Qt::Dialog}, {ctx.Form4, Qt::Window}};
    for (const auto& d : dialogs) {
      SCOPED_TRACE(d.dialog->objectName().toStdString());
      EXPECT_EQ(d.dialog->parentWidget(), ctx.FrontWindow());
      EXPECT_TRUE(d.dialog->isWindow());
      EXPECT_EQ(d.dialog->windowType(), d.type);
    }
  }
}

// A window of fixed size keeps its minimise box but shows no maximise box
// that could not maximise, whatever its design's border.
TEST(NativeLook, FixedSizeWindowsHaveNoMaximiseBox) {
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    AppContext& ctx = app.Create();
    QWidget* front = ctx.FrontWindow();
    EXPECT_EQ(front->minimumSize(), front->maximumSize()) << "the front window is of fixed size";
    EXPECT_TRUE(front->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    for (QWidget* form : {front, static_cast<QWidget*>(ctx.Form2), static_cast<QWidget*>(ctx.Form3)}) {
      SCOPED_TRACE(form->objectName().toStdString());
      EXPECT_EQ(form->minimumSize(), form->maximumSize());
      EXPECT_FALSE(form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    }
  }
}

TEST(NativeLook, LoaderPortDialogStaysOwnedAsAToolWindow) {
  TestApp app(kLoaderIdentity);
  AppContext& ctx = app.Create();
  ctx.FrontWindow()->show();
  ctx.flow().Form6->ChangePort1Click();
  QWidget* dialog = ctx.Form3;
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowType(), Qt::Tool);
  EXPECT_EQ(dialog->parentWidget(), ctx.Form6);
  EXPECT_EQ(dialog->pos(), ctx.Form6->pos());
  dialog->hide();
  ctx.FrontWindow()->hide();
}

// The identity is the application title, but never Qt's display name: Qt
// appends that to every window title on Linux (" — identity"), and the
// captions must stay exactly as designed.
TEST(NativeLook, TheIdentityIsTheTitleAndNoCaptionCarriesASuffix) {
  App();
  const QString programName = QCoreApplication::applicationName();
  for (const char* identity : {kUpdaterIdentity, kLoaderIdentity, kUpgradeIdentity}) {
    SCOPED_TRACE(identity);
    TestApp app(identity);
    app.Create();
    EXPECT_EQ(ApplicationTitle().toStdString(), identity);
    EXPECT_EQ(QGuiApplication::applicationDisplayName(), programName);
    EXPECT_EQ(QGuiApplication::desktopFileName(), "orvanel");
  }
}

}  // namespace
}  // namespace orvanel::uitest
