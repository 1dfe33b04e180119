// The picture loading on a file of any bytes under any of the names a card picture may have:
// it never fails but with a null image, never gives a picture beyond the limit, refuses a PNG with
// a chunk running past the file's end, and otherwise gives what Qt's own reader decodes of the
// file. The limit holds for what is decoded, not for what a header claims: a GIF's screen may be
// far larger than the frame it holds.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string_view>

#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QString>

#include "fuzz/models.h"
#include "fuzz/support.h"
#include "viewer/pictureloading.h"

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

    const QImage picture = loadPicture(path);
    // Such a chunk would cost Qt's reader the memory it claims.
    if (model::pngChunkRunsPastEnd(
            std::string_view(reinterpret_cast<const char*>(data + 1), size - 1))) {
        require(picture.isNull(), "a PNG with a chunk past the file's end was loaded");
        return 0;
    }
    const qint64 limit = qint64(pictureLimitMb) << 20;
    require(picture.isNull() ||
                (!picture.size().isEmpty() && decodedBytes(picture.size()) <= limit),
            "a loaded picture is empty or beyond the limit");
    // A second large picture at once would only cost the fuzzer memory.
    QImageReader reader(path);
    if (decodedBytes(picture.size()) <= qint64(64) << 20)
        require(picture == reader.read(), "the picture differs from what Qt decodes of the file");
    return 0;
}
