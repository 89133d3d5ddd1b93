#include "front/flow_presenter.h"

#include <cstdio>

#include "front/flow.h"
#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/upgrade_window_flow.h"
#include "protocol/board_names.h"

namespace orvanel {

namespace {

void ShowLabel(LabelView& label, const std::string& text, Colour background, Colour colour) {
  label.SetText(text);
  label.SetVisible(true);
  label.SetBackColour(background);
  label.SetTextColour(colour);
}

}  // namespace

FrontWindow FlowPresenter::Front() const {
  if (flow_.Form6) return FrontWindow::Loader;
  if (flow_.Form5) return FrontWindow::Upgrade;
  return FrontWindow::Main;
}

bool FlowPresenter::MainIsFront() const {
  return flow_.Form6 == nullptr && flow_.Form5 == nullptr && flow_.Form1 != nullptr;
}

void FlowPresenter::ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) {
  if (flow_.notifier) flow_.notifier->NotifyOutcome(code);
  if (flow_.Form6) {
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
  if (flow_.Form5) {
    ShowIdleControls();  // STOP hidden, START shown with the focus
    flow_.Form5->Views().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!flow_.Form1) return;
  const MainWindowViews& v = flow_.Form1->Views();
  ShowLabel(*v.Label2, text, colour, clWhite);
  v.S1->SetEnabled(true);
  v.Button2->SetVisible(false);
  v.Button1->SetVisible(true);
  v.Button1->SetFocus();
}

void FlowPresenter::ShowStatus(const std::string& text, Colour colour) {
  if (flow_.Form6) {
    LabelView& label = *flow_.Form6->Views().Label1;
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
  if (flow_.Form5) {
    flow_.Form5->Views().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!flow_.Form1) return;
  ShowLabel(*flow_.Form1->Views().Label2, text, colour, clBlack);
}

void FlowPresenter::ShowDeviceInfo(const DeviceInfo& info) {
  char line[200];
  if (flow_.Form6) {
    if (!info.Extended) return;
    const LoaderWindowViews& v = flow_.Form6->Views();
    std::snprintf(line, sizeof line, "%s - 0x%02x", BoardName(info.ImageBoardCode),
                  info.Preparation);
    v.Label6->SetText(line);
    std::snprintf(line, sizeof line, "0x%02x", info.BootloaderVersion);
    v.Label7->SetText(line);
    return;
  }
  if (flow_.Form5 || !flow_.Form1) return;
  const MainWindowViews& v = flow_.Form1->Views();
  const std::uint8_t board = info.Extended ? info.BoardCode : info.ImageBoardCode;
  const std::uint8_t preparation = info.Extended ? info.Preparation : info.ImagePreparation;
  std::snprintf(line, sizeof line, "BIOS:%02x - %s - Preparation%02x", info.BootloaderVersion,
                BoardName(board), preparation);
  ShowLabel(*v.Label3, line, clBtnFace, clBlack);
  v.Label3->Repaint();
  if (info.BootloaderVersion >= 8 && info.BootloaderVersion <= 31) {
    // Shown as "%s" would: up to the first NUL.
    ShowLabel(*v.Label4, std::string(info.RecordText.c_str()), clBtnFace, clBlack);
    v.Label4->Repaint();
  } else {
    v.Label4->SetVisible(false);
  }
}

void FlowPresenter::ShadeBanner(std::uint8_t shaded) {
  const Colour colour = shaded != 0 ? clSilver : clBtnFace;
  if (flow_.Form6) return;
  if (flow_.Form5) {
    flow_.Form5->Views().Panel1->SetBackColour(colour);
    return;
  }
  if (flow_.Form1) flow_.Form1->Views().Label1->SetBackColour(colour);
}

void FlowPresenter::ShowBusyControls() {
  if (flow_.Form6) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    v.Button1->SetEnabled(false);
    v.Button2->SetEnabled(true);
    return;
  }
  if (flow_.Form5) {
    const UpgradeWindowViews& v = flow_.Form5->Views();
    v.StatusBar1->SetPanelText(Panels.DevicePanel, " ");
    v.Button2->SetVisible(true);
    v.Button1->SetVisible(false);
    return;
  }
  if (!flow_.Form1) return;
  const MainWindowViews& v = flow_.Form1->Views();
  v.Button2->SetVisible(true);
  v.Button1->SetVisible(false);
}

void FlowPresenter::ShowIdleControls() {
  if (flow_.Form6) {
    const LoaderWindowViews& v = flow_.Form6->Views();
    v.Button1->SetEnabled(true);
    v.Button2->SetEnabled(false);
    v.Button1->SetFocus();
    return;
  }
  if (flow_.Form5) {
    const UpgradeWindowViews& v = flow_.Form5->Views();
    v.Button2->SetVisible(false);
    v.Button1->SetVisible(true);
    v.Button1->SetFocus();
    return;
  }
  if (!flow_.Form1) return;
  const MainWindowViews& v = flow_.Form1->Views();
  v.Button2->SetVisible(false);
  v.Button1->SetVisible(true);
  v.Button1->SetFocus();
}

void FlowPresenter::HideOutcomeBar() {
  if (MainIsFront()) flow_.Form1->Views().Label2->SetVisible(false);
}

StatusBar* FlowPresenter::MainStatusBar() {
  if (!MainIsFront()) return nullptr;
  return flow_.Form1->Views().StatusBar1;
}

StatusBar* FlowPresenter::UpgradeStatusBar() {
  if (flow_.Form6 || !flow_.Form5) return nullptr;
  return flow_.Form5->Views().StatusBar1;
}

}  // namespace orvanel
