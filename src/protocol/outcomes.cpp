// The outcome reports: the same texts wherever a run ends.
#include "protocol/protocol.h"

namespace orvanel {

void Protocol::ReportFailure(FrameResult result) {
  const char* text = nullptr;
  switch (result) {
    case kFrameNoReply: text = " not Response "; break;
    case kFrameStopped: text = " User Abort !! "; break;
    case kFrameRefused: text = " CHK Error !! "; break;
    case kFrameIncompatible: text = " Incompatible Bootloader !! "; break;
    default: return;
  }
  presenter_.ShowOutcome(text, clRed, 0);
}

void Protocol::ReportImageProblem(const char* text, StatusBar& status) {
  // The Upgrade window shows these ends like every other failure, so the
  // operator is not left with a STOP button and no text.
  presenter_.ShowOutcome(text, clRed, 0);
  presenter_.ShowImageWarning(CurrentDeviceInfo(), status);
}

void Protocol::ReportNoImage(StatusBar& status) { ReportImageProblem(" No Hex inside !! ", status); }

void Protocol::ReportImageTooBig(StatusBar& status) { ReportImageProblem(" Hex too Big !! ", status); }

void Protocol::ReportSuccess(StatusBar& status) {
  presenter_.ShowSuccess(status);
  presenter_.ShowIdleControls();
}

}  // namespace orvanel
