// The picture loading on a file of any bytes under any of the names a card picture may have:
// it never fails but with a null picture, refuses a PNG with a chunk running past the file's end
// and a JPEG of more scans than the limit, and otherwise decodes at its own size what Qt's own
// reader decodes of the file, turned as its orientation says (then only its size is compared)
// and, for a file without a colour profile, pixel for pixel. The chunk walk on its own agrees
// with the model on every input, also where chunk headers straddle its blocks.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QColorSpace>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>

#include "fuzz/models.h"
#include "fuzz/support.h"
#include "viewer/heldpicture.h"
#include "viewer/jpegscans.h"
#include "viewer/pngchunks.h"

namespace {

qint64 decodedBytes(QSize size) {
    return qint64(size.width()) * size.height() * 4;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The image format plugins are found through the application's library paths; Qt's own
    // warnings about broken files would only drown the fuzzer's output.
    qputenv("QT_LOGGING_RULES", "*=false");
    static QCoreApplication application(*argc, *argv);
    limitPictureMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const suffixes[] = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".ppm", ""};
    if (size == 0)
        return 0;
    const auto file =
        scratchFolder() / (std::string("picture") + suffixes[data[0] % std::size(suffixes)]);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
    const QString path = QString::fromStdString(file.string());

    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    QByteArray copy(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    require(pngChunksFit(buffer) == !model::pngChunkRunsPastEnd(bytes),
            "the chunk walk disagrees with the model");

    const HeldPicture held = HeldPicture::fromFile(path);
    // Such a chunk would cost Qt's reader the memory it claims.
    if (model::pngChunkRunsPastEnd(bytes)) {
        require(held.isNull(), "a PNG with a chunk past the file's end was loaded");
        return 0;
    }
    if (jpegScans(copy) > jpegScanLimit) {
        require(held.isNull(), "a JPEG of too many scans was loaded");
        return 0;
    }
    // A large picture decoded whole, and a second at once, would only cost the fuzzer memory.
    if (held.isNull() || decodedBytes(held.size()) > qint64(64) << 20)
        return 0;
    const QImage picture = held.decoded(held.size());
    QImageReader reader(path);
    const QImage decoded = reader.read();
    const QImageIOHandler::Transformations turn = reader.transformation();
    if (turn != QImageIOHandler::TransformationNone)
        require(picture.size() == (turn & QImageIOHandler::TransformationRotate90
                                       ? decoded.size().transposed()
                                       : decoded.size()),
                "the turned picture has not the decoded picture's size");
    else if (!decoded.colorSpace().isValid() || decoded.colorSpace() == QColorSpace::SRgb)
        require(picture == decoded, "the picture differs from what Qt decodes of the file");
    return 0;
}
