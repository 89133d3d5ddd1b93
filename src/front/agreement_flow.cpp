/*
 * Fills the agreement window's texts on construction and turns its button and close events into an
 * accepted flag on the shared Flow. Accepting sets the flag before closing the window, because the
 * close handler reads it to decide whether the main window must close too.
 */
#include "front/agreement_flow.h"

#include "front/agreement_text.h"
#include "front/flow.h"
#include "front/main_window_flow.h"
#include "shell/build_stamp.h"
#include "shell/titles.h"

namespace orvanel {

namespace {

std::string AgreementText(const std::string& titleLine) {
  std::vector<std::string> lines = AgreementLines();
  while (lines.size() < 2) lines.emplace_back();
  // The second line is replaced, not inserted; the padding above makes index 1 valid even when the
  // agreement has fewer than two lines.
  lines[1] = titleLine;
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text += '\n';
    text += lines[i];
  }
  return text;
}

void CloseMainWindow(Flow& flow) {
  if (flow.Form1 != nullptr) flow.Form1->Views().Window->Close();
}

}  // namespace

AgreementFlow::AgreementFlow(Flow& flow, const AgreementViews& views) : flow_(flow), v_(views) {
  const std::string longTitle = LongTitle(flow_.IdentityText(), BuildDate());
  flow_.AgreementAccepted = 0;
  v_.GroupBox1->SetText(longTitle);
  v_.RichEdit1->SetText(AgreementText("END-USER LICENSE AGREEMENT FOR " + longTitle));
  v_.Label1->SetText("Press Page Down to see the rest of the agreement.");
  v_.Label2->SetText(
      "If you accept the terms of agreement, click Next to continue. You must accept the "
      "agreement to use a " +
      ShortTitle() + ".");
  v_.CheckBox1->SetText("I &accept the terms in the License Agreement");
  // Page Down pages the text and Space does not press Exit.
  v_.RichEdit1->SetFocus();
}

void AgreementFlow::CheckBox1Click() { v_.Button1->SetEnabled(true); }

void AgreementFlow::Button1Click() {
  flow_.AgreementAccepted = 1;
  v_.Window->Close();
}

void AgreementFlow::Button2Click() {
  flow_.AgreementAccepted = 0;
  // Only the main window is closed here; with the flag at 0, a later close of this window takes
  // the same path through FormClose.
  CloseMainWindow(flow_);
}

void AgreementFlow::FormClose() {
  if (flow_.AgreementAccepted == 1) return;
  CloseMainWindow(flow_);
}

}  // namespace orvanel
