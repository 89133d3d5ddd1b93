// The flow's host services on Qt: the event pump, message boxes, the
// application title and the end of the message loop.
#pragma once
#include <QString>
#include <functional>
#include <string>

#include "front/views.h"
#include "serial/serial_device.h"

namespace orvanel {

// The title the flow set last; empty before.
QString ApplicationTitle();

class QtHost : public FrontHost {
 public:
  // Tests replace the boxes: plain boxes go to plainBox, top-most ones to topMostBox.
  std::function<void(const std::string& text, const std::string& caption)> plainBox;
  std::function<void(const std::string& text, const std::string& caption)> topMostBox;

  void ProcessEvents() override;
  void SetApplicationTitle(const std::string& title) override;
  void MessageBox(const std::string& text, const std::string& caption, BoxStyle style) override;
  void Quit() override;
};

}  // namespace orvanel
