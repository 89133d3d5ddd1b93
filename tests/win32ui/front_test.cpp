// The Win32 front end over the flow: the variant's windows, their creation
// texts, and user actions routed to the forms' handlers.
#include <winsock2.h>
// after winsock2.h, before the flow: no MessageBox macro
#include "win32ui/win32.h"

#include <gtest/gtest.h>

#include <cctype>

#include "front/startup_flow.h"
#include "notify/udp_endpoint.h"
#include "notify/udp_notifier.h"
#include "shell/titles.h"
#include "win32ui_support.h"

namespace orvanel::win32::test {
namespace {

// The keys under which the tests place and find the saved port in the settings map. The Updater
// and the Loader identities use different ones, so a test must fill the one that belongs to its
// identity.
constexpr const char* kUpdaterKey = "Software\\Kestrin\\Orvanel\\com";
constexpr const char* kLoaderKey = "Software\\Fenwold\\Loader\\com";

TEST(Win32Front, TheIdentityChoosesTheFrontWindow) {
  struct Case {
    const char* identity;
    const char* front;
  };
  // The last identity is none of the three constants and still gets TForm1, as the Updater does.
  for (const Case& c : {Case{kUpdaterIdentity, "TForm1"}, Case{kUpgradeIdentity, "TForm5"},
                        Case{kLoaderIdentity, "TForm6"}, Case{"KT700 KT 1.0", "TForm1"}}) {
    SCOPED_TRACE(c.identity);
    // Declared before the rig so that it outlives it: the flow writes into this map, as the
    // closing test below reads back.
    std::map<std::string, std::string> settings;
    FrontRig rig(SetupFor(c.identity, settings));
    EXPECT_STREQ(rig.Front().Front()->Design().name, c.front);
    for (const char* always : {"TForm1", "TForm2", "TForm3", "TForm4"}) {
      EXPECT_NE(rig.Front().Form(always), nullptr);
    }
    // TForm5 and TForm6 exist just where they are the front window. For the Upgrade identity,
    // TForm5 is there and TForm6 must be null.
    EXPECT_EQ(rig.Front().Form("TForm5") != nullptr, std::string(c.front) == "TForm5");
    EXPECT_EQ(rig.Front().Form("TForm6") != nullptr, std::string(c.front) == "TForm6");
    EXPECT_EQ(rig.Host().ApplicationTitle(), c.identity);
  }
}

TEST(Win32Front, LoaderStartsWithItsCaptionPromptAndNoPicture) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kLoaderIdentity, settings));
  FormWindow& loader = rig.Form("TForm6");
  const std::string caption = WindowText(loader.Handle());
  // The caption is compared by its first 15 and last 8 characters; what stands between them is
  // left open.
  EXPECT_EQ(caption.substr(0, 15), "Loader 1.0 -   ");
  EXPECT_EQ(caption.substr(caption.size() - 8), "   -(N)-");
  EXPECT_EQ(Text(loader, "Label5"), kLoaderIdentity);
  // The settings are empty, so there is no saved port to start from and the label asks for one.
  EXPECT_EQ(Text(loader, "Label1"), "Port not valid. Select a new port.");
  EXPECT_TRUE(loader.State("Label1")->look.font.italic);
  EXPECT_FALSE(Visible(loader, "Image1"));
  EXPECT_TRUE(Enabled(loader, "Button1"));
  EXPECT_FALSE(Enabled(loader, "Button2"));
}

TEST(Win32Front, MainWindowShowsTheSavedPortAndStoresItOnClosing) {
  // The saved text is a port index counted from zero and is read leniently: the leading blank is
  // skipped and reading stops at the x, which leaves 7 and so COM8 in the panel.
  std::map<std::string, std::string> settings{{kUpdaterKey, " 7x"}};
  FrontRig rig(SetupFor(kUpdaterIdentity, settings));
  FormWindow& main = rig.Form("TForm1");
  EXPECT_EQ(WindowText(main.Handle()).substr(0, 31), "Updater 2.7 - TESTSET 09.99.00 ");
  EXPECT_EQ(Text(main, "Label1"), kUpdaterIdentity);
  EXPECT_EQ(Panel(main, 0), "COM8");
  // Set directly in the flow, without the dialog, so the value stored on closing must come from
  // the flow's current state and not from the text loaded at the start.
  rig.GetFlow().protocol.SelectedPort = 11;
  SendMessageA(main.Handle(), WM_CLOSE, 0, 0);
  EXPECT_EQ(settings[kUpdaterKey], "11");
  // Closing the front window hides it and also asks the host to quit, which ends the program.
  EXPECT_TRUE(rig.Host().QuitRequested());
  EXPECT_FALSE(IsWindowVisible(main.Handle()));
}

TEST(Win32Front, PortDialogListsTheMachinesPortsAndOkTakesTheChoice) {
  // Index 3 means COM4. The machine has gaps between its ports, so the place in the list and the
  // port index differ: COM4 is entry 1 of the list and index 3 as a port.
  std::map<std::string, std::string> settings{{kLoaderKey, "3"}};
  FrontRig rig(SetupFor(kLoaderIdentity, settings,
                        {{true, "COM1", "Communications Port (COM1)"},
                         {true, "COM4", "USB Serial Port (COM4)"},
                         {true, "COM7", "Bluetooth link (COM7)"}}));
  FormWindow& loader = rig.Form("TForm6");
  FormWindow& setup = rig.Form("TForm3");
  // Moves the loader to a known place, because the dialog must open at its top left corner.
  // SWP_NOSIZE makes the two zeros for the size have no effect.
  SetWindowPos(loader.Handle(), nullptr, 210, 160, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Click(loader, "ChangePort1");
  EXPECT_TRUE(IsWindowVisible(setup.Handle()));
  EXPECT_TRUE(GetWindowLongPtrA(setup.Handle(), GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  RECT at{};
  GetWindowRect(setup.Handle(), &at);
  EXPECT_EQ(at.left, 210);
  EXPECT_EQ(at.top, 160);
  HWND combo = setup.Control("ComboBox1");
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1) << "COM4 is port index 3";
  EXPECT_EQ(Text(loader, "Label1"), "Push 'Update FW' button and connect a device");
  // CB_SETCURSEL sends no selection notice to the parent, so the choice has to be picked up when
  // the button is clicked. Entry 2 is COM7, which gives port index 6.
  SendMessageA(combo, CB_SETCURSEL, 2, 0);
  Click(setup, "Button1");
  EXPECT_EQ(rig.GetFlow().protocol.SelectedPort, 6);
  EXPECT_FALSE(IsWindowVisible(setup.Handle()));
  ShowWindow(loader.Handle(), SW_HIDE);
}

TEST(Win32Front, VersionDialogOpensOnADoubleClickWithTheStampedCaption) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpdaterIdentity, settings));
  FormWindow& main = rig.Form("TForm1");
  FormWindow& versions = rig.Form("TForm4");
  SendMessageA(main.Control("Label1"), WM_LBUTTONDBLCLK, 0, MAKELPARAM(3, 3));
  EXPECT_TRUE(IsWindowVisible(versions.Handle()));
  EXPECT_EQ(WindowText(versions.Handle()).substr(0, 20), "TESTSET 09.99.00   [");
  HWND list = versions.Control("ListBox1");
  // Row 0 is the header, so two rows mean that at least one version is listed below it.
  ASSERT_GE(SendMessageA(list, LB_GETCOUNT, 0, 0), 2);
  char header[64] = {};
  SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(header));
  EXPECT_STREQ(header, "Device - Print          - Preparation");
  Click(versions, "Button1");
  EXPECT_FALSE(IsWindowVisible(versions.Handle()));
}

TEST(Win32Front, AgreementCarriesTheTitlesAndItsCheckBoxEnablesNext) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor(kUpdaterIdentity, settings));
  FormWindow& agreement = rig.Form("TForm2");
  // Read from the main window itself, so the agreement is compared with the caption really shown.
  const std::string longTitle = WindowText(rig.Form("TForm1").Handle());
  EXPECT_EQ(Text(agreement, "GroupBox1"), longTitle);
  const std::string text = Text(agreement, "RichEdit1");
  // The line breaks on both sides make sure the heading stands on a line of its own.
  EXPECT_NE(text.find("\r\nEND-USER LICENSE AGREEMENT FOR " + longTitle + "\r\n"), std::string::npos);
  EXPECT_EQ(Text(agreement, "CheckBox1"), "I &accept the terms in the License Agreement");
  EXPECT_FALSE(Enabled(agreement, "Button1"));
  Click(agreement, "CheckBox1");
  // Button1 must be enabled after two clicks as well as after one, so an even number of clicks
  // must not turn it off again.
  Click(agreement, "CheckBox1");
  EXPECT_TRUE(Enabled(agreement, "Button1"));
}

TEST(Win32Front, UpgradeWithSeveralImagesShowsTheOverallBar) {
  std::map<std::string, std::string> settings;
  FrontRig rig(SetupFor("DRU QIV 02.01.00", settings));
  FormWindow& upgrade = rig.Form("TForm5");
  EXPECT_TRUE(Visible(upgrade, "ProgressBar2"));
  // The first bar is measured together with the second one's visibility, since its expected width
  // of 454 design units belongs to the layout with both bars.
  const RECT bar = ClientRectIn(upgrade, "ProgressBar1");
  EXPECT_EQ(bar.right - bar.left, upgrade.Px(454));
  // With nothing saved the port index is 0, which is shown as COM1.
  EXPECT_EQ(Panel(upgrade, 0), "COM1");
  EXPECT_FALSE(Visible(upgrade, "Button2"));
}

// The notifier's port is taken: the Updater and Upgrade builds report it at
// start-up; the Loader build never opens it.
// The notifier's own port, held as another program on the machine would.
class HeldUdpPort {
 public:
  explicit HeldUdpPort(std::uint16_t port) {
    WSADATA wsa;
    // Winsock must be started before the socket is made. Each successful start needs one
    // WSACleanup, so the result is kept for the destructor.
    started_ = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    socket_ = socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    // Taken by someone else already is held as well.
    held_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 ||
            WSAGetLastError() == WSAEADDRINUSE;
  }
  ~HeldUdpPort() {
    // The socket is closed while Winsock is still running, so the cleanup comes second.
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    if (started_) WSACleanup();
  }
  // A copy would close the same socket and undo the same start a second time.
  HeldUdpPort(const HeldUdpPort&) = delete;
  HeldUdpPort& operator=(const HeldUdpPort&) = delete;
  bool Held() const { return held_; }

 private:
  bool started_ = false;
  bool held_ = false;
  SOCKET socket_ = INVALID_SOCKET;
};

std::string Lower(std::string text) {
  // tolower is defined for unsigned char values and EOF, so a negative char, such as an accented
  // letter in a system message, is converted first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST(Win32Front, NotifierPortInUseIsAStartupErrorNamingItsCause) {
  // The cause in the system's words, not strerror's guess at a Winsock code.
  const std::string cause = SocketErrorText(WSAEADDRINUSE);
  EXPECT_NE(Lower(cause).find("address"), std::string::npos) << cause;
  EXPECT_EQ(cause.find("Unknown error"), std::string::npos) << cause;
  EXPECT_EQ(cause.find("10048"), std::string::npos) << "a code instead of its cause: " << cause;

  // Made before the first rig and kept through the whole loop, so the port is taken during each
  // start-up.
  HeldUdpPort held(kNotifierPort);
  ASSERT_TRUE(held.Held());
  for (const char* identity : {kUpdaterIdentity, kUpgradeIdentity, kLoaderIdentity}) {
    SCOPED_TRACE(identity);
    std::map<std::string, std::string> settings;
    FlowSetup setup = SetupFor(identity, settings);
    setup.arguments = {"\\p"};
    setup.notifierPort = kNotifierPort;
    FrontRig rig(std::move(setup));
    const std::string error = rig.Front().StartupError();
    // The Loader sends no outcomes: it binds nothing.
    if (identity == kLoaderIdentity) {
      EXPECT_EQ(error, "");
      continue;
    }
    // The number is written out, so this also fails if the notifier's port changes. The cause
    // comes from the same function as above, which keeps the check independent of the system's
    // language.
    EXPECT_EQ(error, "Could not bind socket on UDP port 3004: " + cause);
  }
}

TEST(Win32Front, SecondCopyGetsTheTopMostBoxAndNoWindow) {
  Win32Host host([](const std::string&, const std::string&, BoxStyle) {});
  std::vector<Box> boxes;
  Win32Host recording([&](const std::string& t, const std::string& c, BoxStyle s) {
    boxes.push_back({t, c, s});
  });
  bool secondRan = false;
  StartupSteps first;
  first.host = &host;
  // The second start runs inside the first one's run step, while the first is still in progress.
  // Started one after the other, the two would not overlap and there would be no second copy to
  // detect.
  first.run = [&] {
    StartupSteps second;
    second.host = &recording;
    second.secondCopyCaption = "caption";
    second.run = [&] {
      secondRan = true;
      return std::string();
    };
    // Being the second copy is not reported as a failure: the exit code is 0 and the message box
    // carries the news.
    EXPECT_EQ(RunProgram(second), 0);
    return std::string();
  };
  EXPECT_EQ(RunProgram(first), 0);
  EXPECT_FALSE(secondRan);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Already in progress");
  EXPECT_EQ(boxes[0].style, BoxStyle::TopMost);
}

}  // namespace
}  // namespace orvanel::win32::test
