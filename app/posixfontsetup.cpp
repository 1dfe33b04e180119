#include "app/fontsetup.h"

#include <fontconfig/fontconfig.h>

// Fontconfig reads its configuration and font caches at the first text of any window, some 5 ms.
void readFontConfiguration() {
    FcInit();
}

// The Debian package depends on the fonts of the windows.
void addProgramFonts() {}
