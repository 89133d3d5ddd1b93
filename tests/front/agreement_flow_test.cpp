// The agreement dialog's texts and rules on fake views.
#include <gtest/gtest.h>

#include "fake_views.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel::fronttest {
namespace {

// Splits at newlines and keeps empty lines. "a\nb\n" gives "a", "b" and "", and an empty text
// gives one empty line, so the result is never empty.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find('\n', start);
    // For the last line end is npos. The count is then far larger than what remains, and substr
    // cuts it to the end of the text.
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

TEST(AgreementFlow, CreatedWithTheBuildsTitlesAndTheFocusInTheText) {
  FlowRig rig(kLoaderIdentity);
  const FakeForms::Agreement& a = rig.forms.agreement;
  const std::string longTitle = LongTitle(kLoaderIdentity, BuildDate());
  EXPECT_EQ(rig->AgreementAccepted, 0);
  EXPECT_EQ(a.groupBox1.text, longTitle);
  const std::vector<std::string> lines = Lines(a.richEdit1.text);
  // Fatal because fixed lines are indexed below. The count also pins the length of the agreement,
  // so an edit that adds or drops a line has to change it here.
  ASSERT_EQ(lines.size(), 73u);
  EXPECT_EQ(lines[1], "END-USER LICENSE AGREEMENT FOR " + longTitle);
  EXPECT_NE(lines[3].find("IMPORTANT"), std::string::npos);
  EXPECT_EQ(a.label1.text, "Press Page Down to see the rest of the agreement.");
  EXPECT_EQ(a.label2.text,
            "If you accept the terms of agreement, click Next to continue. You must accept the "
            "agreement to use a Updater 2.7.");
  EXPECT_EQ(a.checkBox1.text, "I &accept the terms in the License Agreement");
  EXPECT_EQ(a.richEdit1.focused, 1) << "Page Down pages the text; Space does not press Exit";
  EXPECT_FALSE(a.window.visible);
}

// Two clicks would return a check box to its unticked state, yet Next must stay enabled: the
// handler does not follow the tick.
TEST(AgreementFlow, EveryCheckBoxClickEnablesNextAndNextClosesOnlyTheDialog) {
  FlowRig rig(kUpdaterIdentity);
  FakeForms& f = rig.forms;
  // The fake windows start hidden, so both are shown by hand. Without this the checks for a closed
  // or still open window would prove nothing.
  f.main.window.visible = f.agreement.window.visible = true;
  rig->Form2->CheckBox1Click();
  rig->Form2->CheckBox1Click();
  EXPECT_TRUE(f.agreement.button1.enabled);
  rig->Form2->Button1Click();
  EXPECT_EQ(rig->AgreementAccepted, 1);
  EXPECT_FALSE(f.agreement.window.visible);
  EXPECT_TRUE(f.main.window.visible);
  EXPECT_FALSE(rig->ShuttingDown());
}

// Leaving without acceptance has two ways in, and both must shut the program down with a single
// quit. Each pass builds a new rig so that no state carries over.
TEST(AgreementFlow, ExitOrTheCloseBoxClosesTheMainWindow) {
  for (bool viaExit : {true, false}) {
    SCOPED_TRACE(viaExit ? "Exit" : "close box");
    FlowRig rig(kUpdaterIdentity);
    FakeForms& f = rig.forms;
    f.main.window.visible = f.agreement.window.visible = true;
    if (viaExit) {
      rig->Form2->Button2Click();
    } else {
      // Close runs the window's onClose hook, which calls FormClose as a toolkit would. The other
      // branch enters through the button's handler instead.
      f.agreement.window.Close();
    }
    EXPECT_EQ(rig->AgreementAccepted, 0);
    EXPECT_FALSE(f.main.window.visible);
    EXPECT_TRUE(rig->ShuttingDown());
    EXPECT_EQ(rig.host.quits, 1);
    EXPECT_EQ(rig.StoredPort(), "0");
  }
}

}  // namespace
}  // namespace orvanel::fronttest
