/*
 * Shares the front windows' common work: the title texts set at creation, and the selected port,
 * which is read from its saved text at start and written back on close.
 */
#include "front/front_window_steps.h"

#include "front/flow.h"
#include "shell/setting_number.h"

namespace orvanel {

void SetFrontCaption(Flow& flow, WindowView& window, const std::string& caption) {
  window.SetCaption(caption);
  window.SetHint(caption);
  flow.ApplicationTitle = flow.IdentityText();
  flow.Host().SetApplicationTitle(flow.IdentityText());
}

std::int16_t SavedPortOrFirst(const std::string& saved) {
  return saved.empty() ? std::int16_t{0} : ParseSettingNumber(saved);
}

void CloseFrontWindow(Flow& flow) {
  flow.FrontWindowClosing();  // the run stops before its port goes away
  Protocol& protocol = flow.protocol;
  // OpenedPort equal to SelectedPort is what marks the port as open; the selected port is stored
  // either way.
  if (protocol.SelectedPort == protocol.OpenedPort) flow.ports.PortClose(protocol.SelectedPort);
  flow.WritePortSetting(protocol.SelectedPort);
}

}  // namespace orvanel
