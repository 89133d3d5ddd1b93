// The controls of each form as the flow sees them, by their designer names.
// A front end fills one struct per form it creates with views of its own
// widgets; every pointer must be set and stay valid while the flow lives.
#pragma once
#include "front/views.h"

namespace orvanel {

// TForm1, the main window.
struct MainWindowViews {
  WindowView* Window = nullptr;
  ButtonView* Button1 = nullptr;  // "&Update"
  ButtonView* Button2 = nullptr;  // "&Stop", over Button1
  ButtonView* S1 = nullptr;       // menu "&Change port"
  LabelView* Label1 = nullptr;    // identity banner; double click: Label1DblClick
  LabelView* Label2 = nullptr;    // status and outcome bar
  LabelView* Label3 = nullptr;    // device line
  LabelView* Label4 = nullptr;    // device record text
  ControlView* Image1 = nullptr;  // product picture
  ControlView* Image2 = nullptr;  // icon picture
  ProgressBarView* ProgressBar1 = nullptr;
  StatusBarView* StatusBar1 = nullptr;
};

// TForm6, the Loader window.
struct LoaderWindowViews {
  WindowView* Window = nullptr;
  ButtonView* Button1 = nullptr;  // "Update FW"
  ButtonView* Button2 = nullptr;  // "Abort"
  LabelView* Label1 = nullptr;    // the message line
  LabelView* Label5 = nullptr;    // identity
  LabelView* Label6 = nullptr;    // beside "HW :"
  LabelView* Label7 = nullptr;    // beside "BS :"
  ControlView* Image1 = nullptr;
  ProgressBarView* ProgressBar1 = nullptr;
  StatusBarView* StatusBar1 = nullptr;  // hidden
};

// TForm5, the Upgrade window.
struct UpgradeWindowViews {
  WindowView* Window = nullptr;
  ButtonView* Button1 = nullptr;  // "START"
  ButtonView* Button2 = nullptr;  // "STOP", over Button1
  LabelView* Panel1 = nullptr;    // the banner panel (background only)
  ProgressBarView* ProgressBar1 = nullptr;
  ProgressBarView* ProgressBar2 = nullptr;  // overall progress, multi-image sets only
  StatusBarView* StatusBar1 = nullptr;
};

// TForm3, the port setup dialog.
struct PortDialogViews {
  WindowView* Window = nullptr;
  ComboView* ComboBox1 = nullptr;  // friendly names, shown
  ComboView* ComboBox2 = nullptr;  // port names, hidden
};

// TForm4, the version list dialog.
struct VersionDialogViews {
  WindowView* Window = nullptr;
  ListView* ListBox1 = nullptr;
};

// TForm2, the agreement dialog.
struct AgreementViews {
  WindowView* Window = nullptr;
  LabelView* Label1 = nullptr;
  LabelView* Label2 = nullptr;
  LabelView* GroupBox1 = nullptr;  // its title
  TextBoxView* RichEdit1 = nullptr;
  ButtonView* CheckBox1 = nullptr;
  ButtonView* Button1 = nullptr;  // "&Next >>"
  ButtonView* Button2 = nullptr;  // "Exit"
};

// Every form of one start-up. The Upgrade and Loader views are read only in
// their own variant and may be left null in the others.
struct FormViews {
  MainWindowViews main;
  AgreementViews agreement;
  PortDialogViews portDialog;
  VersionDialogViews versionDialog;
  UpgradeWindowViews upgrade;
  LoaderWindowViews loader;
};

}  // namespace orvanel
