#pragma once

#include <QImage>

class QString;

// Largest decoded picture, in megabytes. A 9000 x 9000 scan needs about 310.
inline constexpr int pictureLimitMb = 512;

// The picture in the file at path, in any format that Qt reads, or a null image when the file
// is missing, not a regular file (a folder, FIFO, socket or device), not a picture, larger
// decoded than pictureLimitMb, or a PNG with a chunk claiming more than the file holds. A
// truncated JPEG gives what can be decoded of it. The picture comes upright as its EXIF
// orientation tag says (turning one costs a second picture's memory for a moment), in sRGB
// whatever colour profile the file carries.
QImage loadPicture(const QString& path);
