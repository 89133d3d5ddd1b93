/*
 * Runs the Flow without windows. Its settings, port list and host are replaced by small console
 * classes, and its forms are given views that are members of ConsoleFront, some of them tied to
 * the presenter. The constructor builds the flow, connects the stop flag and only then creates the
 * forms, with the progress bars muted meanwhile.
 */
#include "console_front.h"

#include "shell/setting_number.h"

namespace orvanel::cli {
namespace {

// The saved port as the window reads it: the --port index when given, else
// the stored text. Nothing is written back.
class PortChoiceSettings : public SettingsBackend {
 public:
  // A --port index is turned into the text a saved setting would have, so the flow reads both in
  // the same way.
  explicit PortChoiceSettings(const PortChoice& port)
      : text_(port.optionIndex ? FormatSettingNumber(*port.optionIndex) : port.savedText) {}
  // The arguments are ignored: whatever setting is asked for, the answer is the port.
  std::string ReadString(const std::string&, const std::string&) override { return text_; }
  // Reports success although the text is dropped, so a --port choice does not replace the saved
  // one.
  bool WriteString(const std::string&, const std::string&, const std::string&) override {
    return true;
  }

 private:
  std::string text_;
};

// The port dialog is never shown on the console: there is nothing to list.
class NoPorts : public PortDeviceSource {
  class EmptyList : public PortDeviceList {
   public:
    std::optional<PortDevice> DeviceAt(std::uint32_t) override { return std::nullopt; }
    bool Close() override { return true; }
  };

 public:
  std::unique_ptr<PortDeviceList> OpenList() override { return std::make_unique<EmptyList>(); }
  bool BeginListing() override { return false; }
  void EndListing() override {}
};

FlowSetup ToFlowSetup(FrontWindowSetup& setup, FrontHost& host, const GeneratedImageSet& imageSet,
                      StatusPresenter& presenter) {
  FlowSetup flow;
  // The flow gets plain addresses of the host, the image set and the presenter, so all three must
  // outlive it.
  flow.host = &host;
  flow.imageSet = &imageSet;
  flow.settings = std::make_unique<PortChoiceSettings>(setup.port);
  flow.portSource = std::make_unique<NoPorts>();
  flow.portPaths = std::move(setup.portPaths);
  flow.presenter = &presenter;
  flow.variant = setup.variant;
  return flow;
}

}  // namespace

// The setup is used up in steps: the message box moves into the host, ToFlowSetup moves the path
// resolver out, and the body reads only the stop pointer. host_ is declared before flow_, so it is
// already built when its address is taken.
ConsoleFront::ConsoleFront(FrontWindowSetup setup, const GeneratedImageSet& imageSet,
                           ConsolePresenter& presenter)
    : host_(std::move(setup.messageBox)),
      flow_(ToFlowSetup(setup, host_, imageSet, presenter)),
      message_(presenter),
      bar_(presenter.Bar()),
      overall_(presenter.OverallBar()) {
  if (const std::atomic<std::uint8_t>* stop = setup.stop) {
    flow_.protocol.HeldStop = stop;
    host_.SetPump([this, stop] {
      // The stop flag is not cleared here, so AbortRequested is set again at each pump even after
      // a wait has consumed it.
      if (stop->load() != 0) flow_.protocol.AbortRequested = 1;
    });
  }
  // Muted just for CreateForms, so that values it gives the bars are not reported as progress of a
  // run.
  bar_.muted = overall_.muted = true;
  flow_.CreateForms(Views(presenter));
  bar_.muted = overall_.muted = false;
}

// The lists are positional and must follow the field order of FormViews. One button or label
// serves several fields, and the pointers lead into this object, so it must stay where it is while
// the flow lives.
FormViews ConsoleFront::Views(ConsolePresenter& presenter) {
  StatusBarView* status = &presenter.Status();
  FormViews v;
  v.main = {&window_, &button_, &button_, &button_, &label_,  &label_,
            &label_,  &label_,  &control_, &control_, &bar_,   status};
  // The loader form gets the message line where the main form has plain labels, as its messages
  // are shown there.
  v.loader = {&window_, &button_, &button_, &message_, &label_,
              &label_,  &label_,  &control_, &bar_,    status};
  v.upgrade = {&window_, &button_, &button_, &label_, &bar_, &overall_, status};
  v.portDialog = {&window_, &combo_, &combo_};
  v.versionDialog = {&window_, &list_};
  v.agreement = {&window_, &label_, &label_, &label_, &textBox_, &button_, &button_, &button_};
  return v;
}

}  // namespace orvanel::cli
