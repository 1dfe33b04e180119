#pragma once

#include "search/cardfile.h"

// Decodes the text that readCardFile gave, in the buffer it was read into, as the card data file
// is written: UTF-8, UTF-16 or Windows-1252. Gives whether its line ends may have changed.
//
// The UTF-16 mark is looked at in two places: the reading looks for it before it reads, so that
// a UTF-16 file goes straight into 16-bit characters with its lines counted on the way, and the
// decoding looks again for the file read without a known size, whose bytes came in unlooked-at.
bool decode(Content& content);
