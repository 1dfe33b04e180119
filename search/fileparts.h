#pragma once

#include <cstddef>
#include <vector>

// A large card data file is read in parts, side by side on threads of their own: one thread
// copies out of the page cache, into pages that the system has to clear first, at well under
// the memory's speed, and a few together come close to it.

// The reads are of this size, so that each piece is still in the cache when its lines are
// counted.
constexpr std::size_t readPiece = 256 << 10;

// Bytes [start, end) of the file.
struct FilePart {
    std::size_t start = 0, end = 0;
};

// The parts of a file of size bytes, in order and together the whole file: one for a file under
// 8 MiB, else up to four of 4 MiB or more, the last of which may come out shorter. Every part but
// the last is a whole number of pieces, so that no two parts count the lines of one block.
std::vector<FilePart> fileParts(std::size_t size);
