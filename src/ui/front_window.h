// Steps the three front windows share.
#pragma once
#include <string>

class QWidget;

namespace orvanel {

class AppContext;

// Caption and hint of a front window, and the application title.
void SetFrontCaption(AppContext& app, QWidget* window, const std::string& caption);

// Shows a created dialog modeless and brings it forward.
void ShowModeless(QWidget* dialog);

// The front window closes: stop a run, close the port when it is open, store
// the selected port, end the program once the running handler returns.
void CloseFrontWindow(AppContext& app);

// Marks a window's start handler as running for its lifetime.
class RunningScope {
 public:
  explicit RunningScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningScope() { flag_ = false; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace orvanel
