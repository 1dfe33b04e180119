#pragma once

// Reads the system's font configuration ahead of the first text, where the system has one to
// read; main() runs it on a thread of its own while the application connects to the display.
void readFontConfiguration();
