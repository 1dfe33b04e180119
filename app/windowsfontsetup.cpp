#include "app/fontsetup.h"

// Windows keeps its fonts ready in the system: Qt asks DirectWrite for them as it draws.
void readFontConfiguration() {}
