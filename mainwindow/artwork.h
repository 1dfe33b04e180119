#pragma once

#include <QIcon>
#include <QPixmap>

// The program's pictures, drawn here so that it ships no artwork files.

// The icon of every window: a vacuum tube, 16 x 16 and 32 x 32 pixels.
QIcon programIcon();

// The main window's decoration, 160 x 209 pixels: a large, pale tube.
QPixmap tubeDecoration();

// The About window's background, 650 x 344 pixels: a catalogue card with a tube.
QPixmap aboutBackground();
