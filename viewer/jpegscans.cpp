#include "viewer/jpegscans.h"

#include <cstring>

#include <QByteArray>

namespace {

constexpr unsigned char markerStart = 0xFF;
constexpr unsigned char startOfScan = 0xDA;
constexpr unsigned char endOfImage = 0xD9;

bool standsAlone(unsigned char marker) {
    // TEM, the restart markers RST0 to RST7 and SOI have no length.
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

} // namespace

int jpegScans(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    if (size < 2 || data[0] != markerStart || data[1] != 0xD8)
        return 0;
    int scans = 0;
    qsizetype at = 2;
    while (at + 1 < size) {
        if (data[at] != markerStart) {
            // Compressed data of a scan, or bytes between segments.
            const void* next = std::memchr(data + at, markerStart, std::size_t(size - at));
            if (!next)
                break;
            at = static_cast<const unsigned char*>(next) - data;
            continue;
        }
        const unsigned char marker = data[at + 1];
        // A stuffed zero is compressed data; repeated 0xFFs are fill before a marker.
        if (marker == 0x00 || marker == markerStart || standsAlone(marker)) {
            at += marker == markerStart ? 1 : 2;
            continue;
        }
        if (marker == endOfImage || at + 3 >= size)
            break;
        if (marker == startOfScan)
            ++scans;
        at += 2 + (qsizetype(data[at + 2]) << 8 | data[at + 3]);
    }
    return scans;
}
