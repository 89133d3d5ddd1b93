/*
 * Forwards what the forms write to the console: message text goes through the presenter, bar
 * changes straight to the bar.
 */
#include "console_views.h"

#include "front/loader_window_flow.h"

namespace orvanel::cli {

void ConsoleMessageLine::SetText(const std::string& t) {
  NullLabel::SetText(t);
  if (t != kLoaderPrompt) presenter_.ShowWindowText(t);
}

// A change made while muted is dropped, not replayed on unmuting.
void ConsoleBarView::SetPosition(int position) {
  if (!muted) bar_.SetPosition(position);
}

void ConsoleBarView::SetMax(int max) {
  if (!muted) bar_.SetMax(max);
}

void ConsoleBarView::SetSmooth(bool smooth) {
  if (!muted) bar_.SetSmooth(smooth);
}

void ConsoleBarView::SetState(BarState state) {
  if (!muted) bar_.SetState(state);
}

}  // namespace orvanel::cli
