#include "viewer/heldpicture.h"

#include <cmath>

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
#include <QSizeF>
#include <QString>

#include "viewer/jpegscans.h"
#include "viewer/pngchunks.h"
#include "widgets/filewithoutwaiting.h"

namespace {

constexpr qint64 limitBytes = qint64(pictureLimitMb) << 20;
// A JPEG is never decoded whole for the screen or the paper, only at 1/8 and up, so its own size
// may be far beyond the limit: up to a gigapixel, five times what the largest phone photo has.
constexpr qint64 jpegPixelLimit = qint64(1) << 30;

// A reader of bytes that turns the picture upright, as a phone writes the turn into the EXIF
// orientation tag rather than turning the pixels it stores.
class Reader {
  public:
    explicit Reader(const QByteArray& bytes) {
        m_buffer.setData(bytes);
        m_buffer.open(QIODevice::ReadOnly);
        m_reader.setDevice(&m_buffer);
        m_reader.setAutoTransform(true);
    }
    QImageReader* operator->() { return &m_reader; }
    bool turnsAQuarter() {
        return m_reader.transformation() & QImageIOHandler::TransformationRotate90;
    }

  private:
    QBuffer m_buffer;
    QImageReader m_reader;
};

// libpng takes memory for the whole length a text chunk claims before reading it, so a few
// hundred bytes claiming gigabytes would cost that much; such a chunk cannot be read whole
// anyway, and Qt shows nothing of a PNG cut short.
bool pngChunksFitTheBytes(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return pngChunksFit(buffer);
}

} // namespace

void limitPictureMemory() {
    // Qt counts every picture at four bytes a pixel at least and checks the size in the header
    // against the limit before it reads the data, so a file claiming a giant picture fails at
    // once.
    QImageReader::setAllocationLimit(pictureLimitMb);
}

HeldPicture HeldPicture::fromFile(const QString& path) {
    HeldPicture picture;
    std::optional<QByteArray> bytes = readWithoutWaiting(path, limitBytes);
    if (!bytes || !pngChunksFitTheBytes(*bytes) || jpegScans(*bytes) > jpegScanLimit)
        return picture;
    Reader reader(*bytes);
    const QSize stored = reader->size();
    const qint64 pixels = qint64(stored.width()) * stored.height();
    // Qt counts every picture at four bytes a pixel at least.
    const bool fits =
        reader->format() == "jpeg" ? pixels <= jpegPixelLimit : pixels * 4 <= limitBytes;
    if (!reader->canRead() || stored.isEmpty() || !fits)
        return picture;
    picture.m_size = reader.turnsAQuarter() ? stored.transposed() : stored;
    picture.m_bytes = std::move(*bytes);
    return picture;
}

QImage HeldPicture::decoded(const QSizeF& atLeast) const {
    if (isNull())
        return {};
    Reader reader(m_bytes);
    // The scaled size counts in the pixels as stored, before the turn.
    const bool turned = reader.turnsAQuarter();
    QSize size = QSize(int(std::ceil(std::min<double>(atLeast.width(), m_size.width()))),
                       int(std::ceil(std::min<double>(atLeast.height(), m_size.height()))))
                     .expandedTo(QSize(1, 1));
    if (turned)
        size.transpose();
    if (size != (turned ? m_size.transposed() : m_size))
        reader->setScaledSize(size);
    QImage picture = reader->read();
    // Qt draws the pixels as they are, on screen and on paper, which both take as sRGB: a picture
    // in Adobe RGB or a phone's Display P3 would come out dull and shifted.
    if (picture.colorSpace().isValid() && picture.colorSpace() != QColorSpace::SRgb)
        picture.convertToColorSpace(QColorSpace::SRgb);
    return picture;
}
