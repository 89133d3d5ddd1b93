// The table generated from src/ui/forms/*.ui holds the designs the windows
// are built from: names, places and sizes, captions, fonts and flags.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "forms/form_design.h"

namespace orvanel::forms {
namespace {

// One expected row. The form and control names are the lookup key and the other fields are
// compared one by one. A control without a caption has "" here and not null, because EXPECT_STREQ
// treats a null pointer and an empty string as different.
struct ControlCase {
  const char* form;
  const char* control;
  ControlKind kind;
  // Listed as x, y, width, height in client coordinates. TForm1's StatusBar1 at {0, 246, 511, 19}
  // ends at 246 + 19 = 265, which is the client height expected of TForm1 in the next test.
  DesignRect rect;
  const char* text;
  // The state at start-up, not a fixed property. TForm1's Button1 and Button2 share the rectangle
  // {8, 8, 75, 25}, so exactly one of them may start visible.
  bool visible;
};

// Looks up each row by name in the generated table, so the order of forms and controls there does
// not matter to this test.
TEST(FormTable, ControlsKeepTheirDesignerNamesAndGeometry) {
  // A sample of controls with at least one row from each form. A control left out here can change
  // in its .ui file without failing this test.
  const ControlCase cases[] = {
      {"TForm1", "Button1", ControlKind::Button, {8, 8, 75, 25}, "&Update", true},
      {"TForm1", "Button2", ControlKind::Button, {8, 8, 75, 25}, "&Stop", false},
      {"TForm1", "Label2", ControlKind::Label, {13, 182, 484, 29}, "Label2", false},
      {"TForm1", "ProgressBar1", ControlKind::ProgressBar, {8, 224, 497, 16}, "", true},
      {"TForm1", "StatusBar1", ControlKind::StatusBar, {0, 246, 511, 19}, "", true},
      {"TForm1", "Image1", ControlKind::Picture, {368, 0, 137, 45}, "", true},
      {"TForm1", "Bevel2", ControlKind::Bevel, {8, 110, 497, 108}, "", true},
      {"TForm6", "Button1", ControlKind::Button, {8, 8, 161, 33}, "Update FW", true},
      {"TForm6", "Label1", ControlKind::Label, {8, 165, 617, 32}, "", true},
      {"TForm6", "StatusBar1", ControlKind::StatusBar, {0, 242, 635, 13}, "", false},
      {"TForm5", "Panel1", ControlKind::Panel, {8, 8, 614, 113}, "", true},
      {"TForm5", "Button2", ControlKind::Button, {175, 25, 249, 65}, "STOP", false},
      {"TForm5", "ProgressBar2", ControlKind::ProgressBar, {464, 128, 158, 17}, "", false},
      {"TForm3", "ComboBox1", ControlKind::ComboBox, {41, 16, 408, 21}, "", true},
      {"TForm3", "Button2", ControlKind::Button, {373, 56, 75, 25}, "&Cancel", true},
      {"TForm4", "ListBox1", ControlKind::ListBox, {8, 10, 373, 184}, "", true},
      {"TForm2", "RichEdit1", ControlKind::TextBox, {8, 33, 553, 112}, "", true},
      {"TForm2", "CheckBox1", ControlKind::CheckBox, {8, 190, 553, 17}, "", true},
      {"TForm2", "GroupBox1", ControlKind::GroupBox, {8, 240, 553, 57}, "", true},
  };
  for (const ControlCase& c : cases) {
    // The rows share the same assertion lines, so the trace is what tells which form and control a
    // failure belongs to.
    SCOPED_TRACE(std::string(c.form) + "." + c.control);
    const FormDesign* form = FindForm(c.form);
    // A null form or control is dereferenced further down, so these two checks are fatal. The
    // first missing name ends the test and leaves the later rows unchecked, while a wrong value
    // lets the loop go on.
    ASSERT_NE(form, nullptr);
    const ControlDesign* control = form->Find(c.control);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->kind, c.kind);
    EXPECT_EQ(control->rect.x, c.rect.x);
    EXPECT_EQ(control->rect.y, c.rect.y);
    EXPECT_EQ(control->rect.width, c.rect.width);
    EXPECT_EQ(control->rect.height, c.rect.height);
    EXPECT_STREQ(control->text, c.text);
    EXPECT_EQ(control->visible, c.visible);
  }
}

// Checks the window properties of the complete set of forms, where the control test above takes
// samples.
TEST(FormTable, FormsCarryClientSizePositionBorderAndMenu) {
  struct FormCase {
    const char* name;
    const char* caption;
    int width, height;
    // When false the form has no designed place, and left and top are then expected to be 0 rather
    // than left unchecked.
    bool placed;
    int left, top;
    BorderStyle border;
    // Null for a form without a menu. It decides both the expected menu count, 1 or 0, and whether
    // the first menu entry is compared.
    const char* menuItem;
  };
  const FormCase cases[] = {
      {"TForm1", "RELEASE", 511, 265, true, 137, 200, BorderStyle::Single, "S1"},
      {"TForm2", "License Agreement", 564, 302, false, 0, 0, BorderStyle::Dialog, nullptr},
      {"TForm3", "Setup", 456, 94, false, 0, 0, BorderStyle::Dialog, nullptr},
      {"TForm4", "Version ..", 396, 234, false, 0, 0, BorderStyle::Sizeable, nullptr},
      {"TForm5", "Upgrade", 630, 181, true, 274, 100, BorderStyle::SingleMax, "SerialPort1"},
      {"TForm6", "Loader", 635, 255, true, 183, 150, BorderStyle::Single, "ChangePort1"},
  };
  // Ties the list to the table: a form added to the .ui files without a row here fails at once,
  // and so does one removed.
  ASSERT_EQ(FormCount(), std::size(cases));
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    const FormDesign* form = FindForm(c.name);
    ASSERT_NE(form, nullptr);
    EXPECT_STREQ(form->caption, c.caption);
    EXPECT_EQ(form->clientWidth, c.width);
    EXPECT_EQ(form->clientHeight, c.height);
    EXPECT_EQ(form->hasPosition, c.placed);
    EXPECT_EQ(form->left, c.left);
    EXPECT_EQ(form->top, c.top);
    EXPECT_EQ(form->border, c.border);
    EXPECT_EQ(form->menuCount, c.menuItem ? 1 : 0);
    if (c.menuItem) EXPECT_STREQ(form->menu[0].name, c.menuItem);
  }
  EXPECT_TRUE(FindForm("TForm5")->layered);
  // An unknown name gives null, which is what the ASSERT_NE checks on FindForm in these tests rely
  // on.
  EXPECT_EQ(FindForm("TForm7"), nullptr);
}

// Heights follow the LOGFONT convention: a negative value is the character height and a positive
// one the cell height, so the sign must survive generation. At 96 dots per inch, -40 stands for 30
// points, as 30 * 96 / 72 = 40.
TEST(FormTable, FontsAreLogfontHeightsInheritedFromTheForm) {
  const FormDesign& main = *FindForm("TForm1");
  EXPECT_STREQ(main.Find("Label1")->font.family, "Times");
  EXPECT_EQ(main.Find("Label1")->font.height, -40);
  EXPECT_TRUE(main.Find("Label1")->font.bold);
  EXPECT_EQ(main.Find("Button1")->font.height, -11);  // the form's
  const FormDesign& loader = *FindForm("TForm6");
  EXPECT_STREQ(loader.Find("Label6")->font.family, "Tahoma");
  EXPECT_EQ(loader.Find("Label6")->font.height, 25);  // a cell height
  EXPECT_EQ(loader.Find("Label2")->halign, HAlign::Right);
  EXPECT_EQ(loader.Find("Label2")->valign, VAlign::Bottom);
  const ControlDesign& start = *FindForm("TForm5")->Find("Button1");
  EXPECT_EQ(start.font.height, -33);
  EXPECT_TRUE(start.font.bold);
  // The parent is stored as an index into the same form's controls. Comparing it with IndexOf
  // keeps the test valid when controls are reordered.
  EXPECT_EQ(start.parent, FindForm("TForm5")->IndexOf("Panel1"));
}

TEST(FormTable, StatusPanelsSmoothBarsColoursAndTabOrder) {
  const ControlDesign& bar = *FindForm("TForm1")->Find("StatusBar1");
  // Fatal because the next line indexes the panel widths, which needs at least two panels.
  ASSERT_EQ(bar.panelCount, 4);
  EXPECT_EQ(bar.panelWidths[1], 130);
  EXPECT_EQ(FindForm("TForm5")->Find("StatusBar1")->panelCount, 5);
  EXPECT_TRUE(FindForm("TForm6")->Find("ProgressBar1")->smooth);
  EXPECT_FALSE(FindForm("TForm1")->Find("ProgressBar1")->smooth);
  EXPECT_EQ(FindForm("TForm2")->Find("RichEdit1")->background, 0x00F2E4D7u);
  const FormDesign& setup = *FindForm("TForm3");
  // The tab order need not follow the order on screen: ComboBox1 lies above both buttons, at y 16
  // against 56 for Button2, and still comes last.
  EXPECT_EQ(setup.Find("Button1")->tabOrder, 0);
  EXPECT_EQ(setup.Find("Button2")->tabOrder, 1);
  EXPECT_EQ(setup.Find("ComboBox1")->tabOrder, 2);
  for (std::size_t f = 0; f < FormCount(); ++f) {
    const FormDesign& form = AllForms()[f];
    // A set drops duplicates, so its size equals the control count just when no two controls of
    // the form share a tab order. Orders 0, 1, 1 would give a set of 2 against 3 controls.
    std::set<int> orders;
    for (int i = 0; i < form.controlCount; ++i) orders.insert(form.controls[i].tabOrder);
    EXPECT_EQ(static_cast<int>(orders.size()), form.controlCount) << form.name;
  }
}

}  // namespace
}  // namespace orvanel::forms
