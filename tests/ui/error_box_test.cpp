// The port driver's configuration errors reach the user as the program's own
// error box: caption "Error", one OK button, no icon.
#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "support/pty_pair.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

TEST(PortErrorBox, RefusedLineSettingsShowAPlainErrorBox) {
  testing::PtyPair pty;
  ASSERT_TRUE(pty.ok());
  AppOptions options;
  options.identity = kUpdaterIdentity;
  options.realErrorBoxes = true;
  const std::string path = pty.slavePath();
  options.portPaths = [path](int index) { return index == 0 ? path : std::string(); };
  TestApp app(options);
  AppContext& ctx = app.Create();

  QString title, text;
  QMessageBox::Icon icon = QMessageBox::Critical;
  int buttons = -1;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    seen = true;
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = box->buttons().size();
    box->button(QMessageBox::Ok)->click();
  });
  EXPECT_EQ(ctx.flow().ports.PortOpen(0, 12345, 0, 2, 8, 0), nullptr);  // no such baud rate
  ASSERT_TRUE(seen);
  EXPECT_EQ(title, "Error");
  EXPECT_EQ(text, "Unable to configure the serial port");
  EXPECT_EQ(icon, QMessageBox::NoIcon);
  EXPECT_EQ(buttons, 1);
}

}  // namespace
}  // namespace orvanel::uitest
