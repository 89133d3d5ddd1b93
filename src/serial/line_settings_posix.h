// The termios form of the line settings, apart from the device so that a
// test can check what a pseudo-terminal would not keep (parity, data bits).
#pragma once
#include <termios.h>

#include "serial/serial_device.h"

namespace orvanel {

// Raw 8-bit style line, no flow control of any kind, reads that return at
// once (VMIN 0, VTIME 0), receiver on, modem status ignored. False when a
// value has no termios form (unusual baud rate, parity code above 4, stop-bit
// code above 2, data bits outside 5-8); tio may then be half changed.
bool ApplyLineSettings(termios& tio, const LineSettings& settings);

// Whether the settings read back from the device kept the wanted speed, data
// bits and stop bits; tcsetattr succeeds when any one change took.
bool LineSettingsTook(const termios& wanted, const termios& got);

}  // namespace orvanel
