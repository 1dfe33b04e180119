#pragma once

// Reads the system's font configuration ahead of the first text, where the system has one to
// read; main() runs it on a thread of its own while the application connects to the display.
void readFontConfiguration();

// Makes the windows' font known where the system lacks it: Windows has no DejaVu Sans
// Condensed, so the program brings its own in the folder "fonts" beside it. On Linux the
// system has it.
void addProgramFonts();
