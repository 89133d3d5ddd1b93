/*
 * Maps each open failure to a fixed English phrase; the strings are literals, so the caller never
 * frees them.
 */
#include "serial/serial_device.h"

namespace orvanel {

const char* OpenFailureText(OpenFailure failure) {
  switch (failure) {
    case OpenFailure::None: return "no failure";
    case OpenFailure::NoSuchDevice: return "no such device";
#ifdef _WIN32
    case OpenFailure::PermissionDenied: return "permission denied";
#else
    case OpenFailure::PermissionDenied: return "permission denied (is the user in the dialout group?)";
#endif
    case OpenFailure::Busy: return "busy: another program holds the port";
    case OpenFailure::Configuration: return "the device refused the line settings";
    case OpenFailure::Other: return "the port could not be opened";
  }
  // Reached only by a value outside the enumerators, which gets the same text as Other.
  return "the port could not be opened";
}

}  // namespace orvanel
