// A progress bar that shows the run's state in its colour: the usual green,
// yellow while paused (the search), red after a stop.
#pragma once
#include <QProgressBar>

#include "front/views.h"

namespace orvanel {

class StateProgressBar : public QProgressBar, public ProgressBarView {
  Q_OBJECT
  Q_PROPERTY(bool smooth READ Smooth WRITE SetSmooth)

 public:
  explicit StateProgressBar(QWidget* parent = nullptr);

  void SetPosition(int position) override;  // clamped into the range
  void SetMax(int max) override;
  void SetSmooth(bool smooth) override;
  void SetState(BarState state) override;
  void SetVisible(bool visible) override { setVisible(visible); }
  int Width() const override { return width(); }
  void SetWidth(int w) override { resize(w, height()); }

  BarState State() const { return state_; }
  bool Smooth() const { return smooth_; }

 private:
  void Restyle();

  BarState state_ = BarState::Normal;
  bool smooth_ = false;
};

}  // namespace orvanel
