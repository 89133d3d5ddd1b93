/*
 * Maps the end of a run to a process exit code, and several such codes to one for a batch. A
 * failed search decides first; otherwise the final text is looked up in a fixed table, then tested
 * for the not-suitable pattern. The texts are therefore an interface: rewording one where it is
 * shown, without changing the table, turns its run into an unexpected end.
 */
#include "record/exit_codes.h"

#include <array>

namespace orvanel {
namespace {

struct TextCode {
  const char* text;
  int code;
};

// Texts are compared whole, so the leading and trailing spaces count.
constexpr std::array<TextCode, 10> kEndTexts = {{
    {" Program Ok ", kExitSuccess},
    {"Successfully updated", kExitSuccess},
    {"Program OK", kExitSuccess},
    {" User Abort !! ", kExitUserAbort},
    {" not Response ", kExitTransferFailed},
    {" CHK Error !! ", kExitTransferFailed},
    {" Incompatible Bootloader !! ", kExitDeviceRefused},
    {" Error !! ", kExitDeviceRefused},
    {" No Hex inside !! ", kExitDeviceRefused},
    {" Hex too Big !! ", kExitDeviceRefused},
}};

// "%s - Preparation %x": board name, then the image's preparation.
bool IsNotSuitableText(const std::string& text) {
  // Board name and preparation vary, so only the fixed middle part can be matched.
  return text.find(" - Preparation ") != std::string::npos;
}

// Most serious first.
constexpr std::array<int, 7> kSeverityOrder = {kExitUnexpected,    kExitTransferFailed,
                                               kExitUserAbort,     kExitDeviceRefused,
                                               kExitNoDevice,      kExitPortUnusable,
                                               kExitRecordLost};

// A lower rank is more serious. Success ranks last, and a code missing from the order ranks 0,
// level with kExitUnexpected, so that it cannot be hidden by a milder one.
int SeverityRank(int code) {
  for (std::size_t i = 0; i < kSeverityOrder.size(); ++i) {
    if (kSeverityOrder[i] == code) return static_cast<int>(i);
  }
  return code == kExitSuccess ? static_cast<int>(kSeverityOrder.size()) : 0;
}

}  // namespace

bool IsSuccessText(const std::string& text) {
  for (const TextCode& entry : kEndTexts) {
    if (entry.code == kExitSuccess && text == entry.text) return true;
  }
  return false;
}

int ExitCodeFor(const RunEnd& end) {
  switch (end.searchResult) {
    case -1: return kExitPortUnusable;
    case -2: return kExitNoDevice;
    case -3: return kExitUserAbort;
    default: break;
  }
  for (const TextCode& entry : kEndTexts) {
    if (end.endText == entry.text) return entry.code;
  }
  if (IsNotSuitableText(end.endText)) return kExitDeviceRefused;
  // An empty end text also lands here: the search succeeded but nothing final was shown.
  return kExitUnexpected;
}

const char* ExitCodeMeaning(int code) {
  switch (code) {
    case kExitSuccess: return "success";
    case kExitPortUnusable: return "port not usable";
    case kExitNoDevice: return "no device found";
    case kExitUserAbort: return "stopped by the user";
    case kExitDeviceRefused: return "device refused";
    case kExitTransferFailed: return "transfer failed";
    case kExitRecordLost: return "record not written";
    case kExitUsage: return "usage error";
    default: return "unexpected end";
  }
}

const char* ExitCodeHelp() {
  return "  0   the device was programmed\n"
         "  1   the run ended in a way no other code describes\n"
         "  2   port not usable: none selected, or it cannot be opened or configured\n"
         "  3   no device answered the 100 search tries\n"
         "  4   stopped by the user (Ctrl-C)\n"
         "  5   device refused: incompatible bootloader, unknown device, no image for it,\n"
         "      image too big, or board/preparation not suitable\n"
         "  6   transfer failed: no response to a frame, or a frame refused five times\n"
         "  7   with --log-required: the device was programmed, its record not written\n"
         " 64   usage error on the command line\n";
}

// For 0, 3 and 6 the ranks are 7, 4 and 1, so the result is 6. An empty list gives success, and
// among equal ranks the first code stays.
int MostSeriousExitCode(const std::vector<int>& codes) {
  int worst = kExitSuccess;
  for (int code : codes) {
    if (SeverityRank(code) < SeverityRank(worst)) worst = code;
  }
  return worst;
}

// The order in this text repeats kSeverityOrder by hand, so a change there must be made here too.
const char* BatchExitCodeHelp() {
  return "\nWith several ports: 0 only when every port succeeded, else the code of the\n"
         "most serious failure, most serious first: 1, 6, 4, 5, 3, 2, 7.\n";
}

}  // namespace orvanel
