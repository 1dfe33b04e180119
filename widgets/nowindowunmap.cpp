#include "widgets/windowunmap.h"

// Only a Wayland compositor holds the focus back while a window fades out.
void unmapAtOnce(QWidget&) {}
