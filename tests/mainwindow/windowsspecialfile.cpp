#include "tests/mainwindow/specialfile.h"

// Windows has no FIFO or device that a path in a folder can name.
QList<std::pair<const char*, QString>> SpecialFile::kinds() {
    return {};
}

SpecialFile::SpecialFile(const QString&, const QString&) {}

SpecialFile::~SpecialFile() = default;
