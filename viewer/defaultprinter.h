#pragma once

class HeldPicture;
class QString;

// Prints picture as printCard does on the system's default printer, the page handed to its
// print server at once, in a job called jobName. False when a size is not usable (found before
// the server is asked anything), there is no printer, it has no A4 paper or no printable area
// on it, or the server refuses the page or has not taken it within a few seconds of the call.
bool printOnDefaultPrinter(const HeldPicture& picture, const QString& width, const QString& height,
                           const QString& jobName);
