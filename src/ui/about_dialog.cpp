/*
 * Fills the licence form with its texts and keeps the user's answer in app_.AgreementAccepted, 1
 * or 0. The constructor resets it to 0 and Button1Click sets it to 1. Closing the form runs
 * FormClose, which also closes Form1 unless the answer is 1.
 */
#include "ui/about_dialog.h"

#include <QCloseEvent>
#include <QFile>
#include <QStringList>

#include "shell/build_stamp.h"
#include "shell/titles.h"
#include "ui/app_context.h"
#include "ui/design.h"
#include "ui/main_window.h"
#include "ui/text.h"
#include "ui_about_dialog.h"

namespace orvanel {

namespace {

// Puts titleLine in place of the resource's second line. If the file cannot be opened, the result
// is an empty line followed by titleLine.
QString AgreementText(const QString& titleLine) {
  QFile file(QStringLiteral(":/ui/agreement.txt"));
  QStringList lines;
  if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
    lines = QString::fromUtf8(file.readAll()).split('\n');
    // A final line break leaves an empty last item: "a\nb\n" splits into "a", "b" and "".
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  }
  while (lines.size() < 2) lines.append(QString());
  lines[1] = titleLine;
  return lines.join('\n');
}

}  // namespace

TForm2::TForm2(AppContext& app) : app_(app), ui_(std::make_unique<Ui::TForm2>()) {
  ui_->setupUi(this);
  ApplyDesign(this);
  const std::string longTitle = LongTitle(app_.IdentityText(), BuildDate());
  app_.AgreementAccepted = 0;
  ui_->GroupBox1->setTitle(ToQString(longTitle));
  ui_->RichEdit1->setPlainText(
      AgreementText(ToQString("END-USER LICENSE AGREEMENT FOR " + longTitle)));
  ui_->Label1->setText("Press Page Down to see the rest of the agreement.");
  ui_->Label2->setText(ToQString(
      "If you accept the terms of agreement, click Next to continue. You must accept the "
      "agreement to use a " +
      ShortTitle() + "."));
  ui_->CheckBox1->setText("I &accept the terms in the License Agreement");
}

TForm2::~TForm2() = default;

void TForm2::CheckBox1Click() { ui_->Button1->setEnabled(true); }

void TForm2::Button1Click() {
  // Must be set before close(), because FormClose reads it during the close event.
  app_.AgreementAccepted = 1;
  close();
}

void TForm2::Button2Click() {
  app_.AgreementAccepted = 0;
  if (app_.Form1 != nullptr) app_.Form1->close();
}

void TForm2::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TForm2::FormClose() {
  if (app_.AgreementAccepted == 1) return;
  if (app_.Form1 != nullptr) app_.Form1->close();
}

}  // namespace orvanel
