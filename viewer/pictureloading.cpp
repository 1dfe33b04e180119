#include "pictureloading.h"

#include <QImageReader>
#include <QString>

QImage loadPicture(const QString& path) {
    // Set here rather than trusting the process default: Debian's Qt refuses anything over
    // 128 MB, which a full-size card scan exceeds.
    QImageReader::setAllocationLimit(pictureLimitMb);
    QImageReader reader(path);
    // The header's size is checked before decoding, so that a file claiming a giant picture
    // fails at once instead of after reading its data. Four bytes a pixel, as displayed.
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(pictureLimitMb) << 20)
        return {};
    return reader.read();
}
