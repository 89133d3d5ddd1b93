// Alt+letter inside a tool window: Qt lets a tool window's keys reach its
// parent window's shortcuts, so the parent's "&Change Port" would win over the
// tool window's own "&Cancel". The scope keeps such keys inside the window.
#pragma once
#include <QObject>

class QWidget;

namespace orvanel {

// Owned by `window`; from now on an Alt+letter that one of the window's
// enabled, visible buttons carries as its mnemonic presses that button.
void KeepMnemonicsInside(QWidget* window);

}  // namespace orvanel
