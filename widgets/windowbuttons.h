#pragma once

class QWidget;

// Keeps a window to the minimise and maximise buttons that its flags give it. On Wayland Qt
// draws the title bar itself, with both buttons whatever the flags say, and Weston obeys them:
// maximised, a window of fixed size cannot take the size that the compositor then insists on,
// which ends the program's connection; minimised, a window is lost, as that desktop has no task
// bar to bring it back. On Wayland, creates the window's native window.
void keepToWindowButtons(QWidget& window);
