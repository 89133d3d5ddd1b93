#include "update_run.h"

#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/upgrade_window_flow.h"

namespace orvanel::cli {

FrontWindow FrontWindowOf(WindowVariant variant) {
  switch (variant) {
    case WindowVariant::Loader: return FrontWindow::Loader;
    case WindowVariant::Upgrade: return FrontWindow::Upgrade;
    case WindowVariant::Updater: break;
  }
  return FrontWindow::Main;
}

std::unique_ptr<ConsoleFront> CreateFrontWindow(FrontWindowSetup setup,
                                                const GeneratedImageSet& imageSet,
                                                ConsolePresenter& presenter) {
  return std::make_unique<ConsoleFront>(std::move(setup), imageSet, presenter);
}

Flow& FlowOf(ConsoleFront& front) { return front.flow(); }

RunEnd PressStart(ConsoleFront& front, ConsolePresenter& presenter) {
  Flow& flow = front.flow();
  RunEnd end;
  if (flow.Form6) {
    flow.Form6->Button1Click();
    end.searchResult = flow.Form6->LastSearchResult();
  } else if (flow.Form5) {
    flow.Form5->Button1Click();
    end.searchResult = flow.Form5->LastSearchResult();
  } else if (flow.Form1) {
    flow.Form1->Button1Click();
    end.searchResult = flow.Form1->LastSearchResult();
  }
  end.endText = presenter.EndText();
  return end;
}

}  // namespace orvanel::cli
