#include "update_run.h"

namespace orvanel::cli {
namespace {

std::int16_t SearchOnce(Protocol& protocol, ConsolePresenter& presenter) {
  presenter.ClearEndText();
  return protocol.SearchDevice(presenter.Bar(), presenter.Status());
}

RunEnd PressLoaderUpdate(Protocol& protocol, ConsolePresenter& presenter) {
  RunEnd end;
  presenter.Bar().SetPosition(0);  // clearLabel
  end.searchResult = SearchOnce(protocol, presenter);
  switch (end.searchResult) {
    case -2:
      presenter.ShowStatus("The device is not find.", clBlack);
      break;
    case -1:
      presenter.ShowStatus("Port not valid. Select a new port.", clRed);
      break;
    case 0:
      protocol.PrgMode(presenter.Bar(), presenter.Status());
      break;
    default:
      break;
  }
  end.endText = presenter.EndText();
  return end;
}

RunEnd PressUpgradeStart(Protocol& protocol, ImageStore& images, ConsolePresenter& presenter) {
  ConsoleProgressBar& overall = presenter.OverallBar();
  overall.SetPosition(0);
  overall.SetMax(images.MarkPresentImages() + 1);
  RunEnd end;
  for (;;) {
    end.searchResult = SearchOnce(protocol, presenter);
    std::int8_t r = 0;
    if (end.searchResult == 0) {
      r = protocol.PrgMode(presenter.Bar(), presenter.Status());
      overall.SetPosition(overall.Max() - r);
    }
    if (r == 0) break;
  }
  end.endText = presenter.EndText();
  return end;
}

RunEnd PressMainUpdate(Protocol& protocol, ConsolePresenter& presenter) {
  RunEnd end;
  end.searchResult = SearchOnce(protocol, presenter);
  if (end.searchResult == 0) protocol.PrgMode(presenter.Bar(), presenter.Status());
  end.endText = presenter.EndText();
  return end;
}

}  // namespace

FrontWindow FrontWindowOf(WindowVariant variant) {
  switch (variant) {
    case WindowVariant::Loader: return FrontWindow::Loader;
    case WindowVariant::Upgrade: return FrontWindow::Upgrade;
    case WindowVariant::Updater: break;
  }
  return FrontWindow::Main;
}

void CreateFrontWindow(const FrontWindowSetup& setup, Protocol& protocol, ImageStore& images,
                       const GeneratedImageSet& imageSet, ConsolePresenter& presenter) {
  const PortChoice& port = setup.port;
  const bool stored = port.optionIndex.has_value() || !port.savedText.empty();
  std::int16_t selected = 0;
  if (port.optionIndex) {
    selected = *port.optionIndex;
  } else if (stored) {
    selected = setup.settingNumber(port.savedText);
  }
  protocol.SelectedPort = selected;

  switch (setup.variant) {
    case WindowVariant::Loader:
      protocol.OpenedPort = stored ? static_cast<std::int16_t>(selected + 1) : std::int16_t{-1};
      if (protocol.OpenedPort < 0) presenter.ShowWindowText("Port not valid. Select a new port.");
      protocol.LoaderSearchFlag = ContainsToken(setup.identityText, "YOQ") ||
                                  ContainsToken(setup.identityText, "JUX");
      images.BuildImageTable(imageSet);
      break;
    case WindowVariant::Upgrade:
      protocol.OpenedPort = static_cast<std::int16_t>(selected - 1);
      images.BuildImageTable(imageSet);
      presenter.ShowPortName(presenter.Status(), protocol.SelectedPort);
      presenter.Panels.DevicePanel = 3;
      images.MultiImageMode = ContainsToken(setup.identityText, "QIV") ? 1 : 0;
      break;
    case WindowVariant::Updater:
      protocol.OpenedPort = static_cast<std::int16_t>(selected - 1);
      images.BuildImageTable(imageSet);
      presenter.ShowPortName(presenter.Status(), protocol.SelectedPort);
      break;
  }
}

RunEnd PressStart(WindowVariant variant, Protocol& protocol, ImageStore& images,
                  ConsolePresenter& presenter) {
  switch (variant) {
    case WindowVariant::Loader: return PressLoaderUpdate(protocol, presenter);
    case WindowVariant::Upgrade: return PressUpgradeStart(protocol, images, presenter);
    case WindowVariant::Updater: break;
  }
  return PressMainUpdate(protocol, presenter);
}

}  // namespace orvanel::cli
