/*
 * Keeps the bar's look in a style sheet that is rebuilt from the state and the smooth flag
 * whenever either is set.
 */
#include "ui/state_progress_bar.h"

#include <algorithm>

namespace orvanel {

StateProgressBar::StateProgressBar(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setValue(0);
  setTextVisible(false);
  Restyle();
}

void StateProgressBar::SetPosition(int position) {
  // With the initial range, 130 becomes 100 and -5 becomes 0. The inner max keeps the upper bound
  // from falling below the lower one, which std::clamp does not allow.
  setValue(std::clamp(position, minimum(), std::max(minimum(), maximum())));
}

void StateProgressBar::SetMax(int max) {
  // A maximum below the minimum is raised to it: -3 becomes 0.
  setMaximum(std::max(max, minimum()));
}

void StateProgressBar::SetSmooth(bool smooth) {
  smooth_ = smooth;
  Restyle();
}

void StateProgressBar::SetState(BarState state) {
  state_ = state;
  Restyle();
}

void StateProgressBar::Restyle() {
  // Green stays for any state that is neither Paused nor Error.
  const char* chunk = "#2faa3a";
  if (state_ == BarState::Paused) chunk = "#e3c400";
  if (state_ == BarState::Error) chunk = "#d42020";
  // Blocks when not smooth, one bar when smooth.
  const QString blocks = smooth_ ? QString() : QStringLiteral("width: 8px; margin: 1px;");
  setStyleSheet(QStringLiteral("QProgressBar { border: 1px solid #8c8c8c; border-radius: 2px;"
                               " background: #e6e6e6; }"
                               "QProgressBar::chunk { background-color: %1; %2 }")
                    .arg(QLatin1String(chunk), blocks));
}

}  // namespace orvanel
