/*
 * Turns what the flow would show in its window into CliEvents for one sink, with differences
 * according to the window variant. Beside that it remembers how a search ended: the end text is
 * cleared when a search starts, and set by an outcome or by a status or message-panel text that
 * counts as success. The progress bars keep their last values and send them all whenever one
 * changes.
 */
#include "console_presenter.h"

#include "front/device_lines.h"
#include "record/exit_codes.h"

namespace orvanel::cli {
namespace {

CliEvent Plain(EventKind kind) {
  CliEvent e;
  e.kind = kind;
  return e;
}

}  // namespace

void ConsoleStatusBar::SetPanelText(int panel, const std::string& text) {
  // A success can be announced in the message panel without ShowOutcome, so it is picked up here
  // too.
  if (panel == panels_.MessagePanel && IsSuccessText(text)) endText_ = text;
  CliEvent e;
  e.kind = EventKind::Panel;
  e.panel = panel;
  e.text = text;
  sink_.Emit(e);
}

// Sends the whole state, so a receiver need not remember earlier events. After SetMax(100),
// SetPosition(40) reports 40 of 100.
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
  // There is no test for a change: setting the same value again sends another event.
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

ConsolePresenter::ConsolePresenter(WindowVariant front, EventSink& sink)
    : front_(front),
      sink_(sink),
      status_(sink, endText_, Panels),
      bar_(sink, "main"),
      overall_(sink, "overall") {}

void ConsolePresenter::ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) {
  // Kept whatever it says, success or failure, while ShowStatus keeps only success texts.
  endText_ = text;
  CliEvent e;
  e.kind = EventKind::Outcome;
  e.text = text;
  e.colour = colour;
  e.code = code;
  // The Upgrade window puts outcomes into its message panel.
  if (front_ == WindowVariant::Upgrade) e.panel = Panels.MessagePanel;
  sink_.Emit(e);
  // An outcome also puts the controls back to idle, so the sink gets two events, the outcome
  // first.
  sink_.Emit(Plain(EventKind::Idle));
}

void ConsolePresenter::ShowStatus(const std::string& text, Colour colour) {
  // An ordinary status must not replace the end text of the search.
  if (IsSuccessText(text)) endText_ = text;
  CliEvent e;
  e.kind = EventKind::Status;
  e.text = text;
  e.colour = colour;
  if (front_ == WindowVariant::Upgrade) e.panel = Panels.MessagePanel;
  sink_.Emit(e);
}

void ConsolePresenter::ShowWindowText(const std::string& text) {
  CliEvent e;
  e.kind = EventKind::Status;
  e.text = text;
  // These texts come without a colour of their own and are sent as black. Neither the panel nor
  // the end text is set, whatever the variant.
  e.colour = clBlack;
  sink_.Emit(e);
}

void ConsolePresenter::ShowDeviceInfo(const DeviceInfo& info) {
  // The variant decides which lines there are, and each becomes an event of its own.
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
  if (front_ == WindowVariant::Loader) return;
  CliEvent e;
  e.kind = EventKind::Shade;
  e.shaded = shaded != 0;
  sink_.Emit(e);
}

void ConsolePresenter::ShowBusyControls() {
  // Blanks the device panel through the status bar, so a panel event comes before the busy event.
  if (front_ == WindowVariant::Upgrade) status_.SetPanelText(Panels.DevicePanel, " ");
  sink_.Emit(Plain(EventKind::Busy));
}

void ConsolePresenter::ShowIdleControls() { sink_.Emit(Plain(EventKind::Idle)); }

// Gives one port index a text of its own, such as the path opened under it. A later call replaces
// the earlier name.
void ConsolePresenter::NamePort(std::int16_t index, std::string text) {
  namedPort_ = index;
  portText_ = std::move(text);
}

std::string ConsolePresenter::PortText(std::int16_t selectedPort) const {
  // After NamePort(256, "/dev/ttyUSB0"), index 256 shows the path and index 2 its usual name. The
  // test for negative values keeps "no port" from matching a name.
  if (selectedPort >= 0 && selectedPort == namedPort_) return portText_;
  return PortNameText(selectedPort);
}

void ConsolePresenter::ShowPortName(StatusBar& bar, std::int16_t selectedPort) {
  bar.SetPanelText(Panels.PortPanel, PortText(selectedPort));
}

void ConsolePresenter::HideOutcomeBar() {
  // Every search starts here: what it ends with is new.
  endText_.clear();
  // Only the event is limited to the Updater; the end text above is cleared for all variants.
  if (front_ == WindowVariant::Updater) sink_.Emit(Plain(EventKind::HideOutcome));
}

StatusBar* ConsolePresenter::MainStatusBar() {
  // Null means the variant has no such bar. For the Loader both this and UpgradeStatusBar return
  // null.
  return front_ == WindowVariant::Updater ? &status_ : nullptr;
}

StatusBar* ConsolePresenter::UpgradeStatusBar() {
  return front_ == WindowVariant::Upgrade ? &status_ : nullptr;
}

}  // namespace orvanel::cli
