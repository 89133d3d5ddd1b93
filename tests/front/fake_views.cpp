/*
 * Builds a Flow over recording fakes so that tests can press buttons and read back what the
 * windows would show. The constructor gathers a setup from the options, stores any starting
 * settings, hands the setup to the Flow, wires the window hooks and creates the forms last. That
 * order matters: the settings must be written while the setup still owns the backend. The flow
 * works on pointers into the rig's own host and fakes, so the rig has to stay in place for as long
 * as the flow lives.
 */
#include "fake_views.h"

#include "support/udp_probe.h"
#include "shell/settings_backend.h"
#include "shell/settings_store.h"

namespace orvanel::fronttest {

// The braces fill the view structs by position, so each list must keep the member order of its
// struct. Two labels swapped here would still compile and send texts to the wrong fake. The
// pointers lead into this object and are good only while it exists at the same address.
FormViews FakeForms::Views() {
  FormViews v;
  v.main = {&main.window,  &main.button1, &main.button2, &main.s1,
            &main.label1,  &main.label2,  &main.label3,  &main.label4,
            &main.image1,  &main.image2,  &main.progressBar1, &main.statusBar1};
  v.loader = {&loader.window, &loader.button1, &loader.button2, &loader.label1,
              &loader.label5, &loader.label6,  &loader.label7,  &loader.image1,
              &loader.progressBar1, &loader.statusBar1};
  v.upgrade = {&upgrade.window,       &upgrade.button1,      &upgrade.button2, &upgrade.panel1,
               &upgrade.progressBar1, &upgrade.progressBar2, &upgrade.statusBar1};
  v.portDialog = {&portDialog.window, &portDialog.comboBox1, &portDialog.comboBox2};
  v.versionDialog = {&versionDialog.window, &versionDialog.listBox1};
  v.agreement = {&agreement.window,    &agreement.label1,    &agreement.label2,
                 &agreement.groupBox1, &agreement.richEdit1, &agreement.checkBox1,
                 &agreement.button1,   &agreement.button2};
  return v;
}

FlowOptions FlowRig::WithIdentity(const char* identity) {
  FlowOptions options;
  options.identity = identity;
  return options;
}

FlowRig::FlowRig(const char* identity) : FlowRig(WithIdentity(identity)) {}

FlowRig::FlowRig(FlowOptions options) {
  FlowSetup setup;
  setup.host = &host;
  setup.imageSet = options.imageSet ? options.imageSet : &TestImageSet();
  if (options.identity) setup.identity = std::optional<std::string>(*options.identity);
  setup.settings = MakeFileSettingsBackend(settings_.path());
  auto source = std::make_unique<FakePortSource>(options.ports);
  // The raw pointer is taken before ownership moves into the setup, and from there into the flow.
  // It lets a test reach the port source afterwards.
  portSource = source.get();
  setup.portSource = std::move(source);
  setup.arguments = options.arguments;
  setup.notifierPort = testing::FreePort();
  PortPathResolver paths = options.portPaths;
  // Records the index before resolving it, so attempts that fail are recorded too. Without a
  // resolver the path is empty and no port opens. The lambda keeps this, which ties it to the
  // rig's address.
  setup.portPaths = [this, paths](int index) {
    opened.push_back(index);
    return paths ? paths(index) : std::string();
  };
  // Settings are kept per window variant, and the variant follows from the identity. The value
  // must go under the variant of the identity this flow will run with, which is the image set's
  // own when the options name none.
  if (!options.savedPort.empty()) {
    const char* identity = options.identity ? options.identity->c_str()
                                            : setup.imageSet->buildIdentity;
    WriteSetting(*setup.settings, kPortSettingName, options.savedPort,
                 VariantIndex(SelectWindowVariant(identity)));
  }
  setup.frontEnd = options.frontEnd;
  setup.systemLog = options.systemLog;
  if (!options.logSetting.empty()) {
    const char* identity = options.identity ? options.identity->c_str() : setup.imageSet->buildIdentity;
    WriteSetting(*setup.settings, "log", options.logSetting, VariantIndex(SelectWindowVariant(identity)));
  }
  // Moves the setup away, backend included, so whatever the flow is to find stored has been
  // written above.
  flow_ = std::make_unique<Flow>(std::move(setup));
  Flow& flow = *flow_;
  // The toolkit's events: a close reaches FormClose, a show FormShow.
  forms.main.window.onClose = [&flow] {
    // The hooks are installed before CreateForms, so the form is looked up when the event comes
    // and not when the hook is made. An event that arrives without a form is dropped.
    if (flow.Form1) flow.Form1->FormClose();
  };
  forms.loader.window.onClose = [&flow] {
    if (flow.Form6) flow.Form6->FormClose();
  };
  forms.upgrade.window.onClose = [&flow] {
    if (flow.Form5) flow.Form5->FormClose();
  };
  forms.agreement.window.onClose = [&flow] {
    if (flow.Form2) flow.Form2->FormClose();
  };
  forms.portDialog.window.onShow = [&flow] {
    if (flow.Form3) flow.Form3->FormShow();
  };
  forms.versionDialog.window.onShow = [&flow] {
    if (flow.Form4) flow.Form4->FormShow();
  };
  FormViews views = forms.Views();
  // The last chance to swap a view, since CreateForms receives the pointers next. The fakes in
  // forms stay as they are, and a replaced one simply gets no calls.
  if (options.adjustViews) options.adjustViews(views);
  flow.CreateForms(views);
}

// Opens a new backend over the same path, so the answer comes from what was stored and not from a
// value the flow holds in memory.
std::string FlowRig::StoredPort() {
  return ReadSetting(*MakeFileSettingsBackend(settings_.path()), kPortSettingName,
                     VariantIndex(flow_->Variant()));
}

}  // namespace orvanel::fronttest
