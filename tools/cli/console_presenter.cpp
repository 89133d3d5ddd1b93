#include "console_presenter.h"

#include <cstdio>
#include <vector>

#include "exit_codes.h"
#include "protocol/board_names.h"

namespace orvanel::cli {
namespace {

std::string Format(const char* format, const char* name, unsigned a) {
  char text[96];
  std::snprintf(text, sizeof text, format, name, a);
  return text;
}

bool RecordVersion(std::uint8_t version) { return version >= 8 && version <= 31; }

CliEvent Plain(EventKind kind) {
  CliEvent e;
  e.kind = kind;
  return e;
}

}  // namespace

std::vector<DeviceLine> DeviceLines(FrontWindow front, const DeviceInfo& info) {
  std::vector<DeviceLine> lines;
  if (front == FrontWindow::Loader) {
    if (!info.Extended) return lines;
    lines.push_back({"HW", Format("%s - 0x%02x", BoardName(info.ImageBoardCode), info.Preparation)});
    char bs[16];
    std::snprintf(bs, sizeof bs, "0x%02x", info.BootloaderVersion);
    lines.push_back({"BS", bs});
    return lines;
  }
  if (front != FrontWindow::Main) return lines;
  const std::uint8_t board = info.Extended ? info.BoardCode : info.ImageBoardCode;
  const std::uint8_t preparation = info.Extended ? info.Preparation : info.ImagePreparation;
  char text[96];
  std::snprintf(text, sizeof text, "BIOS:%02x - %s - Preparation%02x", info.BootloaderVersion,
                BoardName(board), preparation);
  lines.push_back({"device", text});
  if (RecordVersion(info.BootloaderVersion)) lines.push_back({"release", info.RecordText});
  return lines;
}

void ConsoleStatusBar::SetPanelText(int panel, const std::string& text) {
  if (panel == panels_.MessagePanel && IsSuccessText(text)) endText_ = text;
  CliEvent e;
  e.kind = EventKind::Panel;
  e.panel = panel;
  e.text = text;
  sink_.Emit(e);
}

void ConsoleProgressBar::Report() {
  CliEvent e;
  e.kind = EventKind::Progress;
  e.line = name_;
  e.position = position_;
  e.max = max_;
  e.state = state_;
  sink_.Emit(e);
}

void ConsoleProgressBar::SetPosition(int position) {
  position_ = position;
  Report();
}

void ConsoleProgressBar::SetMax(int max) {
  max_ = max;
  Report();
}

void ConsoleProgressBar::SetState(BarState state) {
  state_ = state;
  Report();
}

ConsolePresenter::ConsolePresenter(FrontWindow front, EventSink& sink)
    : front_(front),
      sink_(sink),
      status_(sink, endText_, Panels),
      bar_(sink, "main"),
      overall_(sink, "overall") {}

void ConsolePresenter::ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) {
  endText_ = text;
  CliEvent e;
  e.kind = EventKind::Outcome;
  e.text = text;
  e.colour = colour;
  e.code = code;
  // The Upgrade window puts outcomes into its message panel.
  if (front_ == FrontWindow::Upgrade) e.panel = Panels.MessagePanel;
  sink_.Emit(e);
  sink_.Emit(Plain(EventKind::Idle));
}

void ConsolePresenter::ShowStatus(const std::string& text, Colour colour) {
  if (IsSuccessText(text)) endText_ = text;
  CliEvent e;
  e.kind = EventKind::Status;
  e.text = text;
  e.colour = colour;
  if (front_ == FrontWindow::Upgrade) e.panel = Panels.MessagePanel;
  sink_.Emit(e);
}

void ConsolePresenter::ShowWindowText(const std::string& text) {
  CliEvent e;
  e.kind = EventKind::Status;
  e.text = text;
  e.colour = clBlack;
  sink_.Emit(e);
}

void ConsolePresenter::ShowDeviceInfo(const DeviceInfo& info) {
  for (const DeviceLine& line : DeviceLines(front_, info)) Device(line.line, line.text);
}

void ConsolePresenter::Device(const char* line, const std::string& text) {
  CliEvent e;
  e.kind = EventKind::Device;
  e.line = line;
  e.text = text;
  sink_.Emit(e);
}

void ConsolePresenter::ShadeBanner(std::uint8_t shaded) {
  if (front_ == FrontWindow::Loader) return;
  CliEvent e;
  e.kind = EventKind::Shade;
  e.shaded = shaded != 0;
  sink_.Emit(e);
}

void ConsolePresenter::ShowBusyControls() {
  if (front_ == FrontWindow::Upgrade) status_.SetPanelText(Panels.DevicePanel, " ");
  sink_.Emit(Plain(EventKind::Busy));
}

void ConsolePresenter::ShowIdleControls() { sink_.Emit(Plain(EventKind::Idle)); }

void ConsolePresenter::HideOutcomeBar() {
  // Every search starts here: what it ends with is new.
  endText_.clear();
  if (front_ == FrontWindow::Main) sink_.Emit(Plain(EventKind::HideOutcome));
}

StatusBar* ConsolePresenter::MainStatusBar() {
  return front_ == FrontWindow::Main ? &status_ : nullptr;
}

StatusBar* ConsolePresenter::UpgradeStatusBar() {
  return front_ == FrontWindow::Upgrade ? &status_ : nullptr;
}

}  // namespace orvanel::cli
