#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

class QSizeF;
class QString;

// Largest decoded picture, in megabytes. A 9000 x 9000 PNG scan needs about 310.
inline constexpr int pictureLimitMb = 512;

// Makes pictureLimitMb Qt's limit for every picture it decodes, in place of Debian's 128 MB,
// which a full-size card scan exceeds. Process-wide: called once, at the start.
void limitPictureMemory();

// More scans than any encoder writes to a JPEG (libjpeg's progressive script writes 10, a
// CMYK one 14). Each scan is a pass over the whole picture, so a file that repeats one costs
// seconds per hundred and is refused.
inline constexpr int jpegScanLimit = 100;

// A picture as its file held it when it was read: the file's bytes, decoded afresh at the size
// each use needs, so that a 200-megapixel photo costs its file's size and what is printed is
// what was loaded, whatever happens to the file afterwards.
class HeldPicture {
  public:
    HeldPicture() = default;

    // The picture in the file at path, in any format that Qt reads; null when the file is
    // missing, not a regular file (a folder, FIFO, socket or device), would make the read wait
    // (a file another program holds a lease on), is not a picture, a JPEG of more than
    // jpegScanLimit scans, a PNG with a chunk claiming more than the file holds, or a picture
    // that could only be decoded whole and is then larger than pictureLimitMb.
    static HeldPicture fromFile(const QString& path);

    bool isNull() const { return m_size.isEmpty(); }
    // Upright, as its EXIF orientation tag turns it.
    QSize size() const { return m_size; }

    // The picture upright, in sRGB whatever colour profile the file carries, at least atLeast
    // pixels where its own size has them, else at its own size: a JPEG is decoded at the smallest
    // of 1/8, 1/4, 1/2 and 1 of its size that covers atLeast, inside the decoder, then scaled to
    // it. Null when it cannot be decoded.
    QImage decoded(const QSizeF& atLeast) const;

  private:
    QByteArray m_bytes;
    QSize m_size{0, 0};
};
