#include "viewer/pngchunks.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

bool pngChunksFit(QIODevice& file) {
    constexpr qint64 blockSize = 1 << 16;
    if (file.read(8) != "\x89PNG\r\n\x1A\n")
        return true;
    const qint64 size = file.size();
    QByteArray block;
    qint64 blockStart = 0;
    for (qint64 at = 8;;) {
        if (at + 8 > blockStart + block.size()) {
            if (!file.seek(at))
                return true;
            block = file.read(blockSize);
            blockStart = at;
            if (block.size() < 8)
                return true;
        }
        const char* header = block.constData() + (at - blockStart); // length, then type
        at += 8 + qint64(qFromBigEndian<quint32>(header)) + 4;      // data, then CRC
        if (at > size)
            return false;
        if (QByteArrayView(header + 4, 4) == "IEND")
            return true;
    }
}
