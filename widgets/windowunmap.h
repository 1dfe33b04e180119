#pragma once

class QWidget;

// Takes a shown window off the screen at once, before Qt destroys it as it hides it. Weston
// fades out a Wayland window destroyed while on screen and gives the keyboard focus to the next
// window only once the fade is over, about a second, so that the keys typed meanwhile are lost;
// a window taken off the screen first goes at once. Nothing elsewhere.
void unmapAtOnce(QWidget& window);
