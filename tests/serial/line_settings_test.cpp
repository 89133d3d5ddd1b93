/*
 * Turns line settings into termios flags and compares a wanted termios with one read back, all on
 * plain structures without opening a device. The settings are given in the order baud rate, parity
 * code, stop bit code, data bits. Conversion tests start from a termios full of unwanted flags, so
 * a flag that ApplyLineSettings leaves alone shows up. The read-back test changes one property of
 * a converted termios at a time and expects LineSettingsTook to notice.
 */
#include <gtest/gtest.h>

#include "serial/line_settings_posix.h"

namespace orvanel {
namespace {

termios Cooked() {
  // What a tty may hold before we touch it: canonical, echo, flow control.
  termios tio{};
  tio.c_iflag = ICRNL | IXON | IXOFF | IXANY | INPCK | ISTRIP;
  tio.c_oflag = OPOST | ONLCR;
  tio.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
  tio.c_cflag = CS7 | PARENB | PARODD | CRTSCTS | CSTOPB;
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 5;
  return tio;
}

TEST(LineSettings, CodesBecomeTermiosFlags) {
  struct Case {
    LineSettings settings;
    speed_t speed;
    tcflag_t size, parity, stop;
  } const cases[] = {
      {{115200, 0, 2, 8}, B115200, CS8, 0, CSTOPB},
      {{9600, 1, 0, 8}, B9600, CS8, PARENB | PARODD, 0},
      {{57600, 2, 1, 7}, B57600, CS7, PARENB, CSTOPB},  // one and a half stop bits becomes two
      {{1200, 0, 0, 5}, B1200, CS5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings.baudRate);
    termios tio = Cooked();
    ASSERT_TRUE(ApplyLineSettings(tio, c.settings));
    EXPECT_EQ(cfgetispeed(&tio), c.speed);
    EXPECT_EQ(cfgetospeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & CSIZE, c.size);
    // Odd parity is PARENB with PARODD, even parity is PARENB alone. The even case therefore also
    // needs the PARODD set by Cooked() to be cleared.
    EXPECT_EQ(tio.c_cflag & (PARENB | PARODD), c.parity);
    EXPECT_EQ(tio.c_cflag & CSTOPB, c.stop);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(tio.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | IXANY | INPCK | ICRNL | ISTRIP), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
    // With both at zero a read returns at once with whatever has arrived, even nothing.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
  }
}

TEST(LineSettings, ValuesWithoutTermiosFormAreRefused) {
  // One value is out of place in each row: two baud rates, a parity code, a stop bit code, then
  // data bits just below and just above the 5 to 8 that termios can express.
  const LineSettings refused[] = {
      {12345, 0, 2, 8}, {0, 0, 2, 8}, {115200, 5, 2, 8}, {115200, 0, 3, 8}, {115200, 0, 2, 4}, {115200, 0, 2, 9},
  };
  for (const LineSettings& settings : refused) {
    termios tio = Cooked();
    EXPECT_FALSE(ApplyLineSettings(tio, settings)) << settings.baudRate << " " << int(settings.parityCode) << " "
                                                   << int(settings.stopBitCode) << " " << int(settings.dataBits);
  }
}

// A driver that keeps another framing or speed than asked while tcsetattr
// succeeds must not go unnoticed.
TEST(LineSettings, ReadBackNoticesWhatTheDriverDidNotTake) {
  termios wanted = Cooked();
  ASSERT_TRUE(ApplyLineSettings(wanted, {115200, 0, 2, 8}));
  struct Case {
    const char* name;
    void (*change)(termios&);
    bool took;
  } const cases[] = {
      {"all kept", [](termios&) {}, true},
      {"one stop bit", [](termios& t) { t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB); }, false},
      {"seven data bits", [](termios& t) { t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS7; }, false},
      {"output speed", [](termios& t) { cfsetospeed(&t, B9600); }, false},
      {"input speed", [](termios& t) { cfsetispeed(&t, B57600); }, false},
  };
  for (const Case& c : cases) {
    termios got = wanted;
    c.change(got);
    EXPECT_EQ(LineSettingsTook(wanted, got), c.took) << c.name;
  }
}

}  // namespace
}  // namespace orvanel
