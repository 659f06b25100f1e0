// SIGTERM and SIGINT close the window as its title bar's button does, so
// that a session ending or a `kill` does not lose the settings and the
// profile of the open data folder.
#pragma once

class QWidget;

namespace wgmq {

// From now on, either signal closes `window` on its own thread. Call once.
void CloseOnTerminationSignal(QWidget* window);

}  // namespace wgmq
