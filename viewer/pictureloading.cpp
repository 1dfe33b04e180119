#include "pictureloading.h"

#include <QFileInfo>
#include <QImageReader>
#include <QString>

QImage loadPicture(const QString& path) {
    // Looked at before anything opens it: opening a FIFO blocks until a writer comes, and a
    // device can be read for ever.
    if (!QFileInfo(path).isFile())
        return {};
    // Set here rather than trusting the process default: Debian's Qt refuses anything over
    // 128 MB, which a full-size card scan exceeds. Qt counts every picture at four bytes a pixel
    // at least and checks the size in the header against the limit before it reads the data, so
    // a file claiming a giant picture fails at once.
    QImageReader::setAllocationLimit(pictureLimitMb);
    return QImageReader(path).read();
}
