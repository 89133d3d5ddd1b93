// The version list dialog as the main window opens it.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>

#include "shell/build_stamp.h"
#include "ui/version_dialog.h"
#include "front/version_lines.h"
#include "ui_support.h"

namespace orvanel::uitest {
namespace {

// Checks the version list dialog along two paths: opened by a double click on the main window's
// label, and shown directly through its own pointer. Items turns the list widget into plain
// strings, so a test can compare rows with the lines built from the image store. Events and clicks
// are delivered synchronously, so each expectation directly follows its action.
std::vector<std::string> Items(QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

// sendEvent handles the event before it returns and takes no ownership, so the event can live on
// the stack.
void DoubleClick(QWidget* widget) {
  const QPointF at(5, 5);
  QMouseEvent press(QEvent::MouseButtonDblClick, at, widget->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
}

TEST(VersionDialog, IdentityDoubleClickOpensItWithTheBuildCaption) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create();
  DoubleClick(Find(ctx.Form1, "Label1"));
  ASSERT_TRUE(ctx.Form4->isVisible());
  EXPECT_EQ(ctx.Form4->windowTitle().toStdString(), std::string(kUpdaterIdentity) + "   [ " +
                                                        BuildTime() + " - " + BuildDate() + " ]");
  // The test set carries catalogue images: the dialog lists what the store says.
  EXPECT_EQ(Items(Find<QListWidget>(ctx.Form4, "ListBox1")), VersionListLines(ctx.flow().images));
  // The comparison above would also pass with two equally empty lists, so this demands at least
  // three rows.
  EXPECT_GT(Find<QListWidget>(ctx.Form4, "ListBox1")->count(), 2);
}

TEST(VersionDialog, ListIsRebuiltAtEveryShowAndOkCloses) {
  TestApp app(kUpdaterIdentity);
  AppContext& ctx = app.Create();
  auto* list = Find<QListWidget>(ctx.Form4, "ListBox1");
  ctx.Form4->show();
  const int count = list->count();
  // This extra row must not survive the next show, or the count would exceed the one just taken.
  ctx.Form4->AddVersionLine(0, "248   ", 2, 1);
  Find<QPushButton>(ctx.Form4, "Button1")->click();
  EXPECT_FALSE(ctx.Form4->isVisible());
  ctx.Form4->show();
  EXPECT_EQ(list->count(), count);
  EXPECT_EQ(Items(list)[0], kVersionListHeader);
}

}  // namespace
}  // namespace orvanel::uitest
