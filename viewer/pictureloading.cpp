#include "viewer/pictureloading.h"

#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QString>

#include "viewer/pngchunks.h"

namespace {

// libpng takes memory for the whole length a text chunk claims before reading it, so a few
// hundred bytes claiming gigabytes would cost that much; such a chunk cannot be read whole
// anyway, and Qt shows nothing of a PNG cut short.
bool pngChunksFitTheFile(const QString& path) {
    QFile file(path);
    return !file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || pngChunksFit(file);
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
    QImageReader reader(path);
    // A phone keeps the pixels as its sensor read them and writes the turn into the EXIF
    // orientation tag.
    reader.setAutoTransform(true);
    QImage picture = reader.read();
    // Qt draws the pixels as they are, on screen and on paper, which both take as sRGB: a picture
    // in Adobe RGB or a phone's Display P3 would come out dull and shifted.
    if (picture.colorSpace().isValid() && picture.colorSpace() != QColorSpace::SRgb)
        picture.convertToColorSpace(QColorSpace::SRgb);
    return picture;
}
