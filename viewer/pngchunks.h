#pragma once

class QIODevice;

// False when file, open for reading at its start, is a PNG with a chunk whose length runs past
// the file's end, up to its IEND chunk; true for any other file and for whatever follows IEND.
// The file's size is asked once and the chunk headers are read in large blocks, with a seek
// only past chunks longer than a block: a PNG may hold millions of empty chunks, and a call
// into the system for each would take seconds.
bool pngChunksFit(QIODevice& file);
