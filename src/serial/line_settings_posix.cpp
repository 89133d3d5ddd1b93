/*
 * Translates line settings into termios flags and compares two termios afterwards. Each lookup
 * returns an empty optional for a value it has no flag for, and ApplyLineSettings stops on the
 * first sign of one before it touches tio. It changes only the structure in memory;
 * LineSettingsTook is meant for the structure read back once the device has been set.
 */
#include "serial/line_settings_posix.h"

#include <optional>

namespace orvanel {

namespace {

std::optional<speed_t> SpeedFor(std::uint32_t baud) {
  switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
#ifdef B460800
    case 460800: return B460800;
    case 500000: return B500000;
    case 921600: return B921600;
    case 1000000: return B1000000;
#endif
    default: return std::nullopt;
  }
}

std::optional<tcflag_t> SizeFor(std::uint8_t dataBits) {
  switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    case 8: return CS8;
    default: return std::nullopt;
  }
}

// The optional tells code 0, whose flags are 0 as well, from an unknown code. Odd parity needs
// both flags, since PARENB alone means even.
std::optional<tcflag_t> ParityFor(std::uint8_t parityCode) {
  switch (parityCode) {
    case 0: return tcflag_t{0};
    case 1: return tcflag_t{PARENB | PARODD};
    case 2: return tcflag_t{PARENB};
#ifdef CMSPAR
    case 3: return tcflag_t{PARENB | PARODD | CMSPAR};  // mark
    case 4: return tcflag_t{PARENB | CMSPAR};           // space
#endif
    default: return std::nullopt;
  }
}

std::optional<tcflag_t> StopBitsFor(std::uint8_t stopBitCode) {
  switch (stopBitCode) {
    case 0: return tcflag_t{0};
    case 1:  // one and a half: not in termios, two is the nearest
    case 2: return tcflag_t{CSTOPB};
    default: return std::nullopt;
  }
}

}  // namespace

bool ApplyLineSettings(termios& tio, const LineSettings& settings) {
  const auto speed = SpeedFor(settings.baudRate);
  const auto size = SizeFor(settings.dataBits);
  const auto parity = ParityFor(settings.parityCode);
  const auto stop = StopBitsFor(settings.stopBitCode);
  if (!speed || !size || !parity || !stop) return false;
  cfmakeraw(&tio);
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  // CSIZE is a field of several bits and cfmakeraw has just set CS8, so OR-ing in CS7 without
  // clearing it could still leave CS8.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
#ifdef CMSPAR
  tio.c_cflag &= ~static_cast<tcflag_t>(CMSPAR);
#endif
  tio.c_cflag |= *size | *parity | *stop | CLOCAL | CREAD;
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  return cfsetispeed(&tio, *speed) == 0 && cfsetospeed(&tio, *speed) == 0;
}

// Parity is not compared, so a device that dropped only the parity setting still passes.
bool LineSettingsTook(const termios& wanted, const termios& got) {
  constexpr tcflag_t kFraming = CSIZE | CSTOPB;
  return (wanted.c_cflag & kFraming) == (got.c_cflag & kFraming) &&
         cfgetospeed(&wanted) == cfgetospeed(&got) && cfgetispeed(&wanted) == cfgetispeed(&got);
}

}  // namespace orvanel
