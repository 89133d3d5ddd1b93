/*
 * Presses the front window's start button if it has one, then collects the search result and the
 * presenter's end text into a RunEnd.
 */
#include "update_run.h"

#include "front/loader_window_flow.h"
#include "front/main_window_flow.h"
#include "front/upgrade_window_flow.h"

namespace orvanel::cli {

RunEnd PressStart(ConsoleFront& front, ConsolePresenter& presenter) {
  const FrontWindow window = front.flow().Front();
  RunEnd end;
  if (window.start) {
    window.start();
    end.searchResult = window.lastSearchResult();
  }
  end.endText = presenter.EndText();
  return end;
}

}  // namespace orvanel::cli
