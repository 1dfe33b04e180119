#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "tests/processmemory.h"
#include "tests/viewer/quarters.h"
#include "viewer/pictureloading.h"
#include "viewer/pngchunks.h"

namespace {

QImage halves(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image;
}

QByteArray jpeg(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG");
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A small JPEG whose frame header claims width x height.
QByteArray claimingJpeg(quint16 width, quint16 height) {
    QByteArray bytes = jpeg(halves(QSize(16, 16)));
    const qsizetype frame = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    bytes[frame + 5] = char(height >> 8);
    bytes[frame + 6] = char(height & 0xFF);
    bytes[frame + 7] = char(width >> 8);
    bytes[frame + 8] = char(width & 0xFF);
    return bytes;
}

// A small PNG with a text chunk after the picture data whose length claims 1.9 GB.
QByteArray pngWithTextChunkClaimingGigabytes() {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    halves(QSize(16, 12)).save(&buffer, "PNG");
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(1'919'246'708, chunk.data());
    chunk += "tEXtdate:modify";
    return bytes.insert(bytes.size() - 12, chunk); // before IEND: length, type, CRC
}

// The CRC that ends a PNG chunk, over its type and data.
quint32 pngCrc(QByteArrayView bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = crc >> 1 ^ (crc & 1 ? 0xEDB88320 : 0);
    }
    return ~crc;
}

// A small PNG with count empty private chunks between its header and its picture data.
QByteArray pngWithEmptyChunks(int count) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    halves(QSize(16, 12)).save(&buffer, "PNG");
    QByteArray chunk(4, '\0'); // length
    chunk += "prVt";
    chunk.resize(12);
    qToBigEndian<quint32>(pngCrc("prVt"), chunk.data() + 8);
    constexpr qsizetype afterHeader = 8 + 25; // the signature, then IHDR
    return bytes.insert(afterHeader, chunk.repeated(count));
}

// A file in memory that counts what a reader asks of it.
class CountingBuffer : public QBuffer {
  public:
    explicit CountingBuffer(const QByteArray& bytes) : m_bytes(bytes) { setBuffer(&m_bytes); }

    mutable int sizes = 0;
    int seeks = 0;
    int reads = 0;

    qint64 size() const override {
        ++sizes;
        return QBuffer::size();
    }
    bool seek(qint64 at) override {
        ++seeks;
        return QBuffer::seek(at);
    }

  protected:
    qint64 readData(char* data, qint64 maxSize) override {
        ++reads;
        return QBuffer::readData(data, maxSize);
    }

  private:
    QByteArray m_bytes;
};

} // namespace

class PictureLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryCommonFormat_data();
    void readsEveryCommonFormat();
    void refusesWhatIsNoUsablePicture_data();
    void refusesWhatIsNoUsablePicture();
    void truncatedJpegShowsWhatDecodes();
    void readsPicturesAsCamerasScannersAndToolsWriteThem_data();
    void readsPicturesAsCamerasScannersAndToolsWriteThem();
    void walksAPngOfAMillionEmptyChunksInLargeReads();
};

void PictureLoadingTest::readsEveryCommonFormat_data() {
    QTest::addColumn<QString>("name");
    for (const char* name : {"card.jpg", "card.jpeg", "card.png", "card.bmp", "card.ppm",
                             "card.xpm", "card-without-suffix"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void PictureLoadingTest::readsEveryCommonFormat() {
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const char* format = name.contains(u'.') ? nullptr : "PNG";
    QVERIFY(halves(QSize(60, 40)).save(path, format));
    const QImage loaded = loadPicture(path);
    QCOMPARE(loaded.size(), QSize(60, 40));
    QCOMPARE(QColor(loaded.pixel(30, 5)).red() > 200, true);
    QCOMPARE(QColor(loaded.pixel(30, 35)).blue() > 200, true);
}

void PictureLoadingTest::refusesWhatIsNoUsablePicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "missing.jpg" << QByteArray();
    QTest::newRow("folder") << "folder.jpg" << QByteArray();
    QTest::newRow("FIFO, no writer") << "1001.jpg" << QByteArray();
    QTest::newRow("text named jpg") << "text.jpg" << QByteArray("123 ECC 85\r\n");
    QTest::newRow("empty file") << "empty.jpg" << QByteArray("");
    QTest::newRow("claims 60000 x 60000") << "giant.jpg" << claimingJpeg(60000, 60000);
    // Refused by the limit alone: with none it loads as a truncated picture.
    QTest::newRow("claims just over the limit") << "over.jpg" << claimingJpeg(11600, 11600);
    QTest::newRow("PNG text chunk claims 1.9 GB")
        << "text.png" << pngWithTextChunkClaimingGigabytes();
}

void PictureLoadingTest::refusesWhatIsNoUsablePicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (name == u"folder.jpg")
        QVERIFY(QDir(dir.path()).mkdir(name));
    else if (name == u"1001.jpg")
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!content.isNull())
        write(path, content);
    // Nothing may block or read for long: the test ending is the bound. Nor may it take memory
    // for what the file only claims.
    QImage picture;
    QCOMPARE_LE(peakMemoryRise([&] { picture = loadPicture(path); }), std::size_t(32) << 20);
    QVERIFY(picture.isNull());
}

void PictureLoadingTest::truncatedJpegShowsWhatDecodes() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.jpg"));
    const QByteArray whole = jpeg(halves(QSize(400, 400)));
    write(path, whole.left(whole.size() / 2));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(".*")));
    const QImage loaded = loadPicture(path);
    QCOMPARE(loaded.size(), QSize(400, 400));
    QVERIFY(QColor(loaded.pixel(200, 20)).red() > 200);
}

void PictureLoadingTest::readsPicturesAsCamerasScannersAndToolsWriteThem_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<Quarters>("colours");
    QTest::addColumn<QStringList>("options"); // ImageMagick's, for the file written
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("appended");
    QTest::addColumn<int>("tolerance");
    // Colours a card picture holds, inside what CMYK and sRGB can both show.
    const Quarters card = {qRgb(170, 40, 40), qRgb(40, 130, 70), qRgb(40, 70, 150),
                           qRgb(245, 235, 205)};
    const Quarters greys = {qRgb(40, 40, 40), qRgb(110, 110, 110), qRgb(180, 180, 180),
                            qRgb(240, 240, 240)};
    const QString profiles = QStringLiteral("/usr/share/color/icc/ghostscript/");
    const QSize small(60, 40);
    QTest::newRow("progressive JPEG")
        << small << card << QStringList{"-interlace", "JPEG"} << "card.jpg" << QByteArray() << 8;
    QTest::newRow("greyscale JPEG")
        << small << greys << QStringList{"-colorspace", "Gray"} << "card.jpg" << QByteArray() << 8;
    QTest::newRow("CMYK JPEG, inverted as Adobe's marker says")
        << small << card << QStringList{"-colorspace", "CMYK"} << "card.jpg" << QByteArray() << 8;
    // Qt reads no CMYK profile and turns CMYK into RGB by the plain formula, so the colours only
    // come close; inverted ones would be far off.
    QTest::newRow("CMYK JPEG with a print shop's profile")
        << small << card
        << QStringList{"-profile", profiles + "srgb.icc", "-profile", profiles + "default_cmyk.icc"}
        << "card.jpg" << QByteArray() << 80;
    QTest::newRow("JPEG in Adobe RGB, with its profile")
        << small << card
        << QStringList{"-profile", profiles + "srgb.icc", "-profile", profiles + "a98.icc"}
        << "card.jpg" << QByteArray() << 8;
    QTest::newRow("48-megapixel phone photo")
        << QSize(8000, 6000) << card << QStringList() << "photo.jpg" << QByteArray() << 8;
    // Read as a chunk header, the bytes would claim 2 GB.
    QTest::newRow("PNG with bytes after IEND") << small << card << QStringList() << "card.png"
                                               << QByteArray("\x7F\xFF\xFF\xFFtrailing bytes") << 8;
}

void PictureLoadingTest::readsPicturesAsCamerasScannersAndToolsWriteThem() {
    QFETCH(QSize, size);
    QFETCH(Quarters, colours);
    QFETCH(QStringList, options);
    QFETCH(QString, name);
    QFETCH(QByteArray, appended);
    QFETCH(int, tolerance);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(runTool(QStringLiteral("convert"),
                    drawQuarters(size, colours) + options + QStringList{path}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    file.write(appended);
    file.close();

    QImage loaded;
    const std::size_t rise = peakMemoryRise([&] { loaded = loadPicture(path); });
    QCOMPARE(loaded.size(), size);
    const Quarters seen = quarterColours(loaded, loaded.rect());
    QVERIFY2(near(seen, colours, tolerance), qPrintable(describe(seen)));
    // The picture itself and little besides: a copy made after decoding would double it.
    QCOMPARE_LE(rise, std::size_t(size.width()) * size.height() * 4 + (std::size_t(16) << 20));
}

void PictureLoadingTest::walksAPngOfAMillionEmptyChunksInLargeReads() {
    constexpr int chunks = 1'000'000;
    const QByteArray png = pngWithEmptyChunks(chunks);
    CountingBuffer file(png);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    QVERIFY(pngChunksFit(file));
    // A read, a seek or a look at the size for each chunk took seconds on a file like this.
    QCOMPARE_LE(file.sizes, 1);
    QCOMPARE_LE(file.reads + file.seeks, png.size() / 4096);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("chunks.png"));
    write(path, png);
    QCOMPARE(loadPicture(path).size(), QSize(16, 12));
}

QTEST_GUILESS_MAIN(PictureLoadingTest)
#include "pictureloading_test.moc"
