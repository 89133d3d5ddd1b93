/*
 * Turns the protocol's status calls into changes on the widgets of one window. The choice of
 * window is made afresh from the pointers in app_ on each call, so a window that opens or closes
 * between two calls redirects the next one. If no window exists, no widget is touched.
 * ShowBusyControls and ShowIdleControls flip the start and stop buttons as a pair, and ShowOutcome
 * must always leave the window idle again, either by its own button changes or through
 * ShowIdleControls.
 */
#include "ui/qt_presenter.h"

#include <QLabel>
#include <QPalette>
#include <cstdio>

#include "protocol/board_names.h"
#include "ui/app_context.h"
#include "ui/colours.h"
#include "ui/design.h"
#include "ui/loader_window.h"
#include "ui/main_window.h"
#include "ui/text.h"
#include "ui/upgrade_window.h"
#include "ui_loader_window.h"
#include "ui_main_window.h"
#include "ui_upgrade_window.h"

namespace orvanel {

namespace {
// Pixel heights of the Loader's message line: the large one goes with bold outcomes and coloured
// statuses, the regular one with plain black statuses.
constexpr int kLargeHeight = 32;
constexpr int kRegularHeight = 25;
}  // namespace

// Changes only the Window role on a copy of the palette, so a text colour set earlier survives.
// Without autoFillBackground a child widget such as a label would not paint that role, and the
// colour would not show.
void SetBackground(QWidget* widget, Colour background) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Window, ToQColor(background, widget->palette()));
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

void SetLabelTextColour(QLabel* label, Colour text) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, ToQColor(text, label->palette()));
  label->setPalette(palette);
}

// The two calls set different palette roles, and the second starts from the palette the first one
// left, so neither undoes the other.
void SetLabelColours(QLabel* label, Colour background, Colour text) {
  SetBackground(label, background);
  SetLabelTextColour(label, text);
}

// Main is also the answer when no window exists at all. Code that goes on to use Form1 must
// therefore ask MainIsFront, which tests that pointer too.
FrontWindow QtStatusPresenter::Front() const {
  if (app_.Form6) return FrontWindow::Loader;
  if (app_.Form5) return FrontWindow::Upgrade;
  return FrontWindow::Main;
}

bool QtStatusPresenter::MainIsFront() const {
  return app_.Form6 == nullptr && app_.Form5 == nullptr && app_.Form1 != nullptr;
}

// The notifier hears the outcome before any window is looked for, so it is told even when there is
// nothing to show it on.
void QtStatusPresenter::ShowOutcome(const std::string& text, Colour colour, OutcomeCode code) {
  if (app_.notifier) app_.notifier->NotifyOutcome(code);
  if (app_.Form6) {
    Ui::TForm6& c = app_.Form6->Controls();
    c.Button1->setEnabled(true);
    c.Button2->setEnabled(false);
    // Font and alignment are set again each time because ShowStatus leaves the same label
    // left-aligned and possibly in the regular font.
    SetLabelFont(c.Label1, kLargeHeight, true, false);
    c.Label1->setAlignment(Qt::AlignHCenter | kLoaderLineBottom);
    SetLabelTextColour(c.Label1, colour);
    c.Label1->setText(ToQString(text));
    // Paints at once instead of waiting for the event loop, so the outcome is visible even if the
    // caller keeps the thread busy.
    c.Label1->repaint();
    return;
  }
  if (app_.Form5) {
    ShowIdleControls();  // STOP hidden, START shown with the focus
    // A status bar panel takes text only, so the colour has no effect on this window.
    app_.Form5->Controls().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!app_.Form1) return;
  Ui::TForm1& c = app_.Form1->Controls();
  c.Label2->setText(ToQString(text));
  c.Label2->show();
  // Here the colour fills the bar behind white text, while on the Loader it colours the text
  // itself.
  SetLabelColours(c.Label2, colour, clWhite);
  c.S1->setEnabled(true);
  c.Button2->hide();
  c.Button1->show();
  // Hiding a button that has the focus makes Qt pass the focus on, so it is placed on Button1
  // explicitly at the end.
  c.Button1->setFocus();
}

void QtStatusPresenter::ShowStatus(const std::string& text, Colour colour) {
  if (app_.Form6) {
    Ui::TForm6& c = app_.Form6->Controls();
    // The colour is a background on the main window but a text colour here, where button-face text
    // would hardly show. So clBtnFace becomes clBlack and gets the regular 25 pixel font, while a
    // colour such as clSilver stays and gets the bold 32 pixel one.
    const Colour shown = colour == clBtnFace ? clBlack : colour;
    SetLabelTextColour(c.Label1, shown);
    if (shown == clBlack) {
      SetLabelFont(c.Label1, kRegularHeight, false, false);
    } else {
      SetLabelFont(c.Label1, kLargeHeight, true, false);
    }
    c.Label1->setAlignment(Qt::AlignLeft | kLoaderLineBottom);
    c.Label1->setText(ToQString(text));
    return;
  }
  if (app_.Form5) {
    app_.Form5->Controls().StatusBar1->SetPanelText(Panels.MessagePanel, text);
    return;
  }
  if (!app_.Form1) return;
  Ui::TForm1& c = app_.Form1->Controls();
  c.Label2->setText(ToQString(text));
  c.Label2->show();
  SetLabelColours(c.Label2, colour, clBlack);
}

void QtStatusPresenter::ShowDeviceInfo(const DeviceInfo& info) {
  char line[200];
  if (app_.Form6) {
    // Without the extended fields the Loader's labels keep what they showed before.
    if (!info.Extended) return;
    Ui::TForm6& c = app_.Form6->Controls();
    std::snprintf(line, sizeof line, "%s - 0x%02x", BoardName(info.ImageBoardCode),
                  info.Preparation);
    c.Label6->setText(ToQString(line));
    std::snprintf(line, sizeof line, "0x%02x", info.BootloaderVersion);
    c.Label7->setText(ToQString(line));
    return;
  }
  if (app_.Form5 || !app_.Form1) return;
  Ui::TForm1& c = app_.Form1->Controls();
  // Extended information carries the board's own codes; otherwise the codes of the image stand in
  // for them.
  const std::uint8_t board = info.Extended ? info.BoardCode : info.ImageBoardCode;
  const std::uint8_t preparation = info.Extended ? info.Preparation : info.ImagePreparation;
  // The numbers are printed in hexadecimal: version 18 with preparation 5 reads "BIOS:12 - name -
  // Preparation05". snprintf cuts a longer line to fit the buffer and still terminates it.
  std::snprintf(line, sizeof line, "BIOS:%02x - %s - Preparation%02x", info.BootloaderVersion,
                BoardName(board), preparation);
  c.Label3->setText(ToQString(line));
  c.Label3->show();
  SetLabelColours(c.Label3, clBtnFace, clBlack);
  c.Label3->repaint();
  // Both bounds are inclusive and decimal, so the line above shows them as 08 and 1f.
  if (info.BootloaderVersion >= 8 && info.BootloaderVersion <= 31) {
    // Shown as "%s" would: up to the first NUL.
    c.Label4->setText(ToQString(std::string(info.RecordText.c_str())));
    c.Label4->show();
    SetLabelColours(c.Label4, clBtnFace, clBlack);
    c.Label4->repaint();
  } else {
    // Hidden so that the record text of a device shown earlier does not remain beside the new one.
    c.Label4->hide();
  }
}

// Only the main window's status bar has a free panel for it; the Loader and
// Upgrade windows keep their one message line for the outcome.
void QtStatusPresenter::ShowPortDetail(const std::string& text) {
  if (MainIsFront()) app_.Form1->Controls().StatusBar1->SetPanelText(Panels.InfoPanel, text);
}

// Any nonzero value shades. The Loader is left unchanged, and windows behind it are not shaded
// either.
void QtStatusPresenter::ShadeBanner(std::uint8_t shaded) {
  const Colour colour = shaded != 0 ? clSilver : clBtnFace;
  if (app_.Form6) return;
  if (app_.Form5) {
    SetBackground(app_.Form5->Controls().Panel1, colour);
    return;
  }
  if (app_.Form1) SetBackground(app_.Form1->Controls().Label1, colour);
}

// The Loader keeps both buttons in view and switches which one is enabled; the other two windows
// show one button in place of the other.
void QtStatusPresenter::ShowBusyControls() {
  if (app_.Form6) {
    Ui::TForm6& c = app_.Form6->Controls();
    c.Button1->setEnabled(false);
    c.Button2->setEnabled(true);
    return;
  }
  if (app_.Form5) {
    Ui::TForm5& c = app_.Form5->Controls();
    c.StatusBar1->SetPanelText(Panels.DevicePanel, " ");
    c.Button2->show();
    c.Button1->hide();
    return;
  }
  if (!app_.Form1) return;
  Ui::TForm1& c = app_.Form1->Controls();
  c.Button2->show();
  c.Button1->hide();
}

void QtStatusPresenter::ShowIdleControls() {
  if (app_.Form6) {
    Ui::TForm6& c = app_.Form6->Controls();
    c.Button1->setEnabled(true);
    c.Button2->setEnabled(false);
    c.Button1->setFocus();
    return;
  }
  if (app_.Form5) {
    Ui::TForm5& c = app_.Form5->Controls();
    c.Button2->hide();
    c.Button1->show();
    c.Button1->setFocus();
    return;
  }
  if (!app_.Form1) return;
  Ui::TForm1& c = app_.Form1->Controls();
  c.Button2->hide();
  c.Button1->show();
  c.Button1->setFocus();
}

// Label2 serves ShowStatus as well as ShowOutcome, so this hides whichever text came last.
void QtStatusPresenter::HideOutcomeBar() {
  if (MainIsFront()) app_.Form1->Controls().Label2->hide();
}

// Null while another window is in front, even if Form1 exists, so callers must test the result.
StatusBar* QtStatusPresenter::MainStatusBar() {
  if (!MainIsFront()) return nullptr;
  return app_.Form1->Controls().StatusBar1;
}

StatusBar* QtStatusPresenter::UpgradeStatusBar() {
  if (app_.Form6 || !app_.Form5) return nullptr;
  return app_.Form5->Controls().StatusBar1;
}

}  // namespace orvanel
