#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

class QPainter;
class QPalette;

// The program's pictures, drawn here so that it ships no artwork files; the installed icon
// files are drawn from here too.

// The icon of every window: a vacuum tube, 16 x 16 and 32 x 32 pixels.
QIcon programIcon();

// The icon's drawing in a square of size x size at the painter's origin, and that drawing as a
// picture.
void drawProgramIcon(QPainter& painter, int size);
QImage programIconImage(int size);

// The windows' pictures follow the palette: light on a light one, dark on a dark one, so that the
// text over them stands out as it does on the window's own ground.

// The main window's decoration, 160 x 209 pixels: a large tube, pale on a light palette.
QPixmap tubeDecoration(const QPalette& palette);

// The About window's background, 650 x 344 pixels: a catalogue card with a tube.
QPixmap aboutBackground(const QPalette& palette);
