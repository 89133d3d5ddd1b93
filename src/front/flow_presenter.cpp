/*
 * Carries the protocol's reports to whichever front window is in use. Each report asks
 * Flow::Front() afresh which window that is and changes that window's controls through its views;
 * with no front window the controls are left alone. Alongside this, endText_ keeps the latest
 * outcome or success text: HideOutcomeBar clears it, and ShowOutcome, ShowStatus and the status
 * bar wrapper used by ShowSuccess fill it.
 */
#include "front/flow_presenter.h"

#include "front/device_lines.h"
#include "front/flow.h"
#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/upgrade_window_flow.h"
#include "record/exit_codes.h"

namespace orvanel {

namespace {

// The background comes before the text colour in the parameters; both are Colour, so a swapped
// call would still compile.
void ShowLabel(LabelView& label, const std::string& text, Colour background, Colour colour) {
  label.SetText(text);
  label.SetVisible(true);
  label.SetBackColour(background);
  label.SetTextColour(colour);
}

// Passes panel texts on and keeps a success text among them.
class SuccessTap : public StatusBar {
 public:
  // Holds references only, so the bar and the text must outlive the tap; ShowSuccess keeps one on
  // its stack for a single call.
  SuccessTap(StatusBar& bar, std::string& endText) : bar_(bar), endText_(endText) {}
  void SetPanelText(int panel, const std::string& text) override {
    if (IsSuccessText(text)) endText_ = text;
    bar_.SetPanelText(panel, text);
  }
  void Repaint() override { bar_.Repaint(); }

 private:
  StatusBar& bar_;
  std::string& endText_;
};

}  // namespace

WindowVariant FlowPresenter::Front() const { return flow_.Front().kind; }

bool FlowPresenter::MainIsFront() const { return Shown(WindowVariant::Updater); }

bool FlowPresenter::Shown(WindowVariant kind) const {
  const FrontWindow front = flow_.Front();
  // An empty FrontWindow has kind Updater by default, so the start test is what tells a real main
  // window from none. Without it MainIsFront() would be true while Form1 is null, and its callers
  // would dereference that pointer.
  return front.start && front.kind == kind;
}

void FlowPresenter::ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) {
  endText_ = text;
  // Comes before the window checks and their early returns, so the code is passed on whichever
  // window is in front, or none.
  if (flow_.notifier) flow_.notifier->NotifyOutcome(code);
  if (Shown(WindowVariant::Loader)) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    v.Button1->SetEnabled(true);
    v.Button2->SetEnabled(false);
    v.Label1->SetFont(kLoaderLargeHeight, true, false);
    v.Label1->SetAlignment(TextAlign::Centre);
    v.Label1->SetTextColour(colour);
    v.Label1->SetText(text);
    v.Label1->Repaint();
    return;
  }
  if (Shown(WindowVariant::Upgrade)) {
    ShowIdleControls();  // STOP hidden, START shown with the focus
    flow_.Form5->Views().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!MainIsFront()) return;
  const MainWindowViews& v = flow_.Form1->Views();
  // Here the outcome colour fills the label behind white text, whereas the Loader branch above
  // uses the same colour for the text itself.
  ShowLabel(*v.Label2, text, colour, clWhite);
  // ShowIdleControls() does not touch S1, so calling it instead of these lines would leave the
  // menu item as it was.
  v.S1->SetEnabled(true);
  v.Button2->SetVisible(false);
  v.Button1->SetVisible(true);
  v.Button1->SetFocus();
}

void FlowPresenter::ShowStatus(const std::string& text, Colour colour) {
  if (IsSuccessText(text)) endText_ = text;
  if (Shown(WindowVariant::Loader)) {
    LabelView& label = *flow_.Form6->Views().Label1;
    // The main window uses the colour as a background, but here it colours the text, so clBtnFace
    // is swapped for black. Black then selects the regular font, and every other colour keeps its
    // value and gets the large one.
    const Colour shown = colour == clBtnFace ? clBlack : colour;
    label.SetTextColour(shown);
    if (shown == clBlack) {
      label.SetFont(kLoaderRegularHeight, false, false);
    } else {
      label.SetFont(kLoaderLargeHeight, true, false);
    }
    label.SetAlignment(TextAlign::Left);
    label.SetText(text);
    return;
  }
  if (Shown(WindowVariant::Upgrade)) {
    flow_.Form5->Views().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!MainIsFront()) return;
  ShowLabel(*flow_.Form1->Views().Label2, text, colour, clBlack);
}

// Only the main window's status bar has a free panel for it; the Loader and
// Upgrade windows keep their one message line for the outcome.
void FlowPresenter::ShowPortDetail(const std::string& text) {
  if (MainIsFront()) flow_.Form1->Views().StatusBar1->SetPanelText(Panels.InfoPanel, text);
}

void FlowPresenter::ShowDeviceInfo(const DeviceInfo& info) {
  // Without a front window Front() still answers Updater, so lines may be built here; the
  // MainIsFront() test below then drops them.
  const std::vector<DeviceLine> lines = DeviceLines(Front(), info);
  if (Shown(WindowVariant::Loader)) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    for (const DeviceLine& line : lines) {
      // The std::string makes this compare characters, not pointers. Any name other than "HW"
      // lands in Label7, so a further Loader line would need its own case.
      LabelView& label = std::string(line.line) == "HW" ? *v.Label6 : *v.Label7;
      label.SetText(line.text);
    }
    return;
  }
  if (!MainIsFront()) return;
  const MainWindowViews& v = flow_.Form1->Views();
  for (const DeviceLine& line : lines) {
    LabelView& label = std::string(line.line) == "device" ? *v.Label3 : *v.Label4;
    ShowLabel(label, line.text, clBtnFace, clBlack);
    label.Repaint();
  }
  // Hides a release text left from an earlier device: bootloader version 7 gives only the device
  // line, so the size is 1, while version 8 gives two lines and Label4 stays visible.
  if (lines.size() < 2) v.Label4->SetVisible(false);  // no release line
}

void FlowPresenter::ShadeBanner(std::uint8_t shaded) {
  const Colour colour = shaded != 0 ? clSilver : clBtnFace;
  if (Shown(WindowVariant::Loader)) return;
  if (Shown(WindowVariant::Upgrade)) {
    flow_.Form5->Views().Panel1->SetBackColour(colour);
    return;
  }
  if (MainIsFront()) flow_.Form1->Views().Label1->SetBackColour(colour);
}

void FlowPresenter::ShowBusyControls() {
  if (Shown(WindowVariant::Loader)) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    v.Button1->SetEnabled(false);
    v.Button2->SetEnabled(true);
    return;
  }
  if (Shown(WindowVariant::Upgrade)) {
    const UpgradeWindowViews& v = flow_.Form5->Views();
    v.StatusBar1->SetPanelText(Panels.DevicePanel, " ");
    v.Button2->SetVisible(true);
    v.Button1->SetVisible(false);
    return;
  }
  if (!MainIsFront()) return;
  const MainWindowViews& v = flow_.Form1->Views();
  v.Button2->SetVisible(true);
  v.Button1->SetVisible(false);
}

void FlowPresenter::ShowIdleControls() {
  if (Shown(WindowVariant::Loader)) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    v.Button1->SetEnabled(true);
    v.Button2->SetEnabled(false);
    // Enabled before it is focused, because a disabled control cannot take the keyboard focus; the
    // other two windows make Button1 visible first for a like reason.
    v.Button1->SetFocus();
    return;
  }
  if (Shown(WindowVariant::Upgrade)) {
    const UpgradeWindowViews& v = flow_.Form5->Views();
    v.Button2->SetVisible(false);
    v.Button1->SetVisible(true);
    v.Button1->SetFocus();
    return;
  }
  if (!MainIsFront()) return;
  const MainWindowViews& v = flow_.Form1->Views();
  v.Button2->SetVisible(false);
  v.Button1->SetVisible(true);
  v.Button1->SetFocus();
}

// The Upgrade window puts its success text straight into a panel.
void FlowPresenter::ShowSuccess(StatusBar& status) {
  // The base class writes to the bar directly, not through ShowStatus, so the tap is what lets
  // endText_ pick up the success text.
  SuccessTap tap(status, endText_);
  WindowPresenter::ShowSuccess(tap);
}

void FlowPresenter::HideOutcomeBar() {
  endText_.clear();  // every search starts here
  if (MainIsFront()) flow_.Form1->Views().Label2->SetVisible(false);
}

StatusBar* FlowPresenter::MainStatusBar() {
  if (!MainIsFront()) return nullptr;
  return flow_.Form1->Views().StatusBar1;
}

StatusBar* FlowPresenter::UpgradeStatusBar() {
  // This and MainStatusBar() test the same front window for different kinds, so at most one of
  // them returns a bar at a time; on the Loader both return null.
  if (!Shown(WindowVariant::Upgrade)) return nullptr;
  return flow_.Form5->Views().StatusBar1;
}

}  // namespace orvanel
