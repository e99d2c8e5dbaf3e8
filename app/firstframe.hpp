// Start-up measurement: with PPP_FIRST_FRAME=FD in the environment, a program
// writes "first-frame vmhwm-kb=N" to the file descriptor FD once its window's
// first frame has been painted (N: its peak resident memory at that moment,
// VmHWM of /proc/self/status) and quits with status 0. Without the variable
// nothing changes. Used by the start-up benchmark and the package's smoke test
// (PPP_FIRST_FRAME=1 prints to standard output).
#pragma once

class QWidget;

namespace ppp::ui {

// Watches `window` when PPP_FIRST_FRAME is set; call before showing it.
void watchFirstFrame(QWidget& window);

}  // namespace ppp::ui
