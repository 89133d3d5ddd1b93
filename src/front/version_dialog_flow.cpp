/*
 * Rebuilds the version list box on each showing, from the images present in the flow's store at
 * that moment; the text of each line comes from FormatVersionLine.
 */
#include "front/version_dialog_flow.h"

#include "front/flow.h"
#include "front/version_lines.h"

namespace orvanel {

VersionDialogFlow::VersionDialogFlow(Flow& flow, const VersionDialogViews& views)
    : flow_(flow), v_(views) {}

void VersionDialogFlow::FormShow() {
  // FillVersionList only appends, so without this a second showing would list everything twice.
  v_.ListBox1->Clear();
  FillVersionList();
}

void VersionDialogFlow::FillVersionList() {
  v_.ListBox1->Add(kVersionListHeader);
  v_.ListBox1->Add(kVersionListRule);
  // Counts in listing order from 0; FormatVersionLine uses the number only when the board byte is
  // out of range.
  std::int8_t lineNumber = 0;
  for (const VersionEntry& entry : PresentCatalogueEntries(flow_.images)) {
    AddVersionLine(lineNumber++, entry.deviceName, entry.boardByte, entry.preparationByte);
  }
}

void VersionDialogFlow::AddVersionLine(std::int8_t lineNumber, const std::string& deviceName,
                                       std::int8_t boardByte, std::uint8_t preparationByte) {
  v_.ListBox1->Add(FormatVersionLine(lineNumber, deviceName, boardByte, preparationByte));
}

void VersionDialogFlow::Button1Click() { v_.Window->Close(); }

}  // namespace orvanel
