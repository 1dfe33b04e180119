#include "viewer/pictureloading.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QString>
#include <QtEndian>

namespace {

// False for a PNG file with a chunk whose length runs past the file's end. libpng takes memory
// for the whole length a text chunk claims before reading it, so a few hundred bytes claiming
// gigabytes would cost that much; such a chunk cannot be read whole anyway, and Qt shows
// nothing of a PNG cut short. True for any other file, whose decoder judges it.
bool pngChunksFitTheFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.read(8) != "\x89PNG\r\n\x1A\n")
        return true;
    for (qint64 at = 8;;) {
        const QByteArray header = file.read(8); // length, then type
        if (header.size() < 8)
            return true;
        at += 8 + qint64(qFromBigEndian<quint32>(header.constData())) + 4; // data, then CRC
        if (at > file.size())
            return false;
        if (header.endsWith("IEND") || !file.seek(at))
            return true;
    }
}

} // namespace

QImage loadPicture(const QString& path) {
    // Looked at before anything opens it: opening a FIFO blocks until a writer comes, and a
    // device can be read for ever.
    if (!QFileInfo(path).isFile() || !pngChunksFitTheFile(path))
        return {};
    // Set here rather than trusting the process default: Debian's Qt refuses anything over
    // 128 MB, which a full-size card scan exceeds. Qt counts every picture at four bytes a pixel
    // at least and checks the size in the header against the limit before it reads the data, so
    // a file claiming a giant picture fails at once.
    QImageReader::setAllocationLimit(pictureLimitMb);
    return QImageReader(path).read();
}
