// The agreement dialog: created hidden, filled from the titles.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>

#include "shell/build_stamp.h"
#include "shell/titles.h"
#include "ui/agreement_dialog.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Nothing is shown or clicked here, so these are the values the dialog has straight after Create.
TEST(Agreement, CreatedHiddenWithTheBuildTitles) {
  TestApp app(kLoaderIdentity);
  AppContext& ctx = app.Create();
  const std::string longTitle = LongTitle(kLoaderIdentity, BuildDate());
  EXPECT_FALSE(ctx.Form2->isVisible());
  EXPECT_EQ(ctx.flow().AgreementAccepted, 0);
  EXPECT_EQ(Find<QGroupBox>(ctx.Form2, "GroupBox1")->title().toStdString(), longTitle);
  auto* text = Find<QPlainTextEdit>(ctx.Form2, "RichEdit1");
  EXPECT_EQ(text->document()->blockCount(), 73);
  // Blocks count from zero, so this is the second line of the agreement.
  EXPECT_EQ(text->document()->findBlockByNumber(1).text().toStdString(),
            "END-USER LICENSE AGREEMENT FOR " + longTitle);
  EXPECT_TRUE(text->isReadOnly());
  // This sentence is expected to say Updater 2.7 although the run uses kLoaderIdentity; only the
  // group box and the agreement heading carry longTitle.
  EXPECT_EQ(Text(Find<QLabel>(ctx.Form2, "Label2")),
            "If you accept the terms of agreement, click Next to continue. You must accept the "
            "agreement to use a Updater 2.7.");
  EXPECT_EQ(Find<QCheckBox>(ctx.Form2, "CheckBox1")->text(),
            "I &accept the terms in the License Agreement");
  EXPECT_FALSE(Find(ctx.Form2, "Button1")->isEnabled());
}

// The second click clears the box again, yet Next stays enabled: the button follows the click
// itself and not the checked state.
TEST(Agreement, EveryCheckBoxClickEnablesNext) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create();
  ctx.Form2->show();
  auto* box = Find<QCheckBox>(ctx.Form2, "CheckBox1");
  box->click();
  box->click();
  EXPECT_FALSE(box->isChecked());
  EXPECT_TRUE(Find(ctx.Form2, "Button1")->isEnabled());
}

// Both windows are shown first, so that closing the dialog can be told apart from closing the main
// window, which would start the shutdown.
TEST(Agreement, NextAcceptsAndClosesOnlyTheDialog) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create();
  ctx.Form1->show();
  ctx.Form2->show();
  Find<QCheckBox>(ctx.Form2, "CheckBox1")->click();
  Find<QPushButton>(ctx.Form2, "Button1")->click();
  EXPECT_EQ(ctx.flow().AgreementAccepted, 1);
  EXPECT_FALSE(ctx.Form2->isVisible());
  EXPECT_TRUE(ctx.Form1->isVisible());
  EXPECT_FALSE(ctx.ShuttingDown());
}

TEST(Agreement, ExitOrTheCloseBoxClosesTheMainWindow) {
  // Each pass builds its own application, because the pass before it ends in shutdown.
  for (bool viaExit : {true, false}) {
    SCOPED_TRACE(viaExit ? "Exit" : "close box");
    TestApp app(kUpdaterIdentity);
    AppContext& ctx = app.Create();
    ctx.Form1->show();
    ctx.Form2->show();
    if (viaExit) {
      Find<QPushButton>(ctx.Form2, "Button2")->click();
    } else {
      ctx.Form2->close();
    }
    EXPECT_EQ(ctx.flow().AgreementAccepted, 0);
    EXPECT_FALSE(ctx.Form1->isVisible());
    EXPECT_TRUE(ctx.ShuttingDown());  // the main window's close ends the program
  }
}

// The focus starts in the text: Page Down pages it and Space presses nothing.
TEST(Agreement, OpensWithTheFocusInTheAgreementText) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create();
  ctx.Form1->show();
  ctx.Form2->show();
  ctx.Form2->activateWindow();
  auto* text = Find<QPlainTextEdit>(ctx.Form2, "RichEdit1");
  // This has to be an assertion that stops the test: press sends its events to focusWidget, which
  // must not be null.
  ASSERT_EQ(ctx.Form2->focusWidget(), text);
  // Sends the press and the release straight to the focused widget. Both are needed, because a Qt
  // button is clicked by Space only when the key is released.
  auto press = [&](Qt::Key key) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, key == Qt::Key_Space ? " " : "");
    QApplication::sendEvent(ctx.Form2->focusWidget(), &down);
    QApplication::sendEvent(ctx.Form2->focusWidget(), &up);
  };
  // Had the focus been on Button2, this would click Exit, close Form1 and set ShuttingDown, which
  // the next two checks rule out.
  press(Qt::Key_Space);
  EXPECT_FALSE(ctx.ShuttingDown());
  EXPECT_TRUE(ctx.Form1->isVisible());
  press(Qt::Key_PageDown);
  // The scroll bar starts at 0 at the top of the text, so a larger value proves that the page
  // moved.
  EXPECT_GT(text->verticalScrollBar()->value(), 0);
}

}  // namespace
}  // namespace orvanel::uitest
