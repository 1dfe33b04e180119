#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include "tests/processmemory.h"
#include "tests/viewer/leaseholder.h"
#include "tests/viewer/quarters.h"
#include "viewer/heldpicture.h"
#include "viewer/jpegscans.h"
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

// The picture as the viewer holds it, decoded at its own full size.
QImage loadPicture(const QString& path) {
    const HeldPicture picture = HeldPicture::fromFile(path);
    return picture.decoded(picture.size());
}

// A small PNG whose header claims width x height.
QByteArray claimingPng(quint32 width, quint32 height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    halves(QSize(16, 12)).save(&buffer, "PNG");
    qToBigEndian(width, bytes.data() + 16);
    qToBigEndian(height, bytes.data() + 20);
    qToBigEndian(pngCrc(QByteArrayView(bytes.constData() + 12, 17)), bytes.data() + 29);
    return bytes;
}

// A cjpeg scan script for a progressive JPEG of count scans, each sending little: the DC of the
// three components, then one AC coefficient of one component a scan, its top bits first and one
// more bit at each later pass. cjpeg takes up to 100.
QByteArray manyScans(int count) {
    constexpr int topBit = 10; // libjpeg's largest Al for 8-bit samples
    QByteArray script = "0,1,2: 0-0, 0, 0;\n";
    for (int bit = topBit; bit >= 0; --bit)
        for (int k = 1; k <= 63; ++k)
            for (int c = 0; c < 3; ++c) {
                if (script.count('\n') == count)
                    return script;
                const int ah = bit == topBit ? 0 : bit + 1;
                script += QByteArray::number(c) + ": " + QByteArray::number(k) + "-" +
                          QByteArray::number(k) + ", " + QByteArray::number(ah) + ", " +
                          QByteArray::number(bit) + ";\n";
            }
    return script;
}

} // namespace

class PictureLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryCommonFormat_data();
    void readsEveryCommonFormat();
    void initTestCase() { limitPictureMemory(); }
    void refusesWhatIsNoUsablePicture_data();
    void refusesWhatIsNoUsablePicture();
    void refusesAFileWhoseOpenWouldWait();
    void countsTheScansOfAJpeg_data();
    void countsTheScansOfAJpeg();
    void decodesAtTheSizeAsked_data();
    void decodesAtTheSizeAsked();
    void keepsWhatWasLoaded();
    void loadsAScanBeyondQtsDefaultLimit();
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
    QTest::newRow("JPEG claims 60000 x 60000") << "giant.jpg" << claimingJpeg(60000, 60000);
    QTest::newRow("JPEG claims just over a gigapixel") << "over.jpg" << claimingJpeg(32769, 32768);
    // Refused by the limit alone: with none it loads as a truncated picture.
    QTest::newRow("PNG claims just over the limit") << "over.png" << claimingPng(11600, 11600);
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

void PictureLoadingTest::refusesAFileWhoseOpenWouldWait() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("123.jpg"));
    write(path, jpeg(halves(QSize(60, 40))));
    const LeaseHolder lease(path);
    QVERIFY(lease.held());
    QElapsedTimer took;
    took.start();
    QVERIFY(HeldPicture::fromFile(path).isNull());
    // A wait would last until the lease is broken, 45 s by default.
    QCOMPARE_LT(took.elapsed(), 5000);
}

void PictureLoadingTest::countsTheScansOfAJpeg_data() {
    QTest::addColumn<QStringList>("cjpeg"); // options
    QTest::addColumn<QByteArray>("script"); // a scan script, for -scans
    QTest::addColumn<int>("repeats");       // of the last scan, spliced in after it
    QTest::addColumn<int>("scans");
    QTest::addColumn<bool>("loads");
    QTest::newRow("baseline") << QStringList() << QByteArray() << 0 << 1 << true;
    QTest::newRow("progressive, libjpeg's script")
        << QStringList{"-progressive"} << QByteArray() << 0 << 10 << true;
    QTest::newRow("one scan per component")
        << QStringList() << QByteArray("0;\n1;\n2;\n") << 0 << 3 << true;
    QTest::newRow("the limit, cjpeg's most")
        << QStringList() << manyScans(jpegScanLimit) << 0 << jpegScanLimit << true;
    QTest::newRow("one scan over the limit")
        << QStringList() << manyScans(jpegScanLimit) << 1 << jpegScanLimit + 1 << false;
    QTest::newRow("a scan repeated 2000 times")
        << QStringList{"-progressive"} << QByteArray() << 2000 << 2010 << false;
}

// Made by cjpeg; a repeated scan costs a pass over the whole picture, so the count is taken from
// the markers before anything is decoded.
void PictureLoadingTest::countsTheScansOfAJpeg() {
    QFETCH(QStringList, cjpeg);
    QFETCH(QByteArray, script);
    QFETCH(int, repeats);
    QFETCH(int, scans);
    QFETCH(bool, loads);
    QTemporaryDir dir;
    const QString ppm = dir.filePath(QStringLiteral("card.ppm"));
    QVERIFY(runTool(QStringLiteral("convert"),
                    drawQuarters(QSize(640, 480), {qRgb(170, 40, 40), qRgb(40, 130, 70),
                                                   qRgb(40, 70, 150), qRgb(245, 235, 205)}) +
                        QStringList{ppm}));
    if (!script.isEmpty()) {
        write(dir.filePath(QStringLiteral("scans.txt")), script);
        cjpeg << QStringLiteral("-scans") << dir.filePath(QStringLiteral("scans.txt"));
    }
    const QString path = dir.filePath(QStringLiteral("card.jpg"));
    QVERIFY(runTool(QStringLiteral("cjpeg"), cjpeg + QStringList{"-outfile", path, ppm}));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A decoder only warns of a scan that repeats one before it, and decodes it again.
    const qsizetype last = bytes.lastIndexOf("\xFF\xDA");
    const qsizetype end = bytes.size() - 2; // the end-of-image marker
    bytes.insert(end, bytes.mid(last, end - last).repeated(repeats));
    QVERIFY(file.seek(0));
    file.write(bytes);
    file.close();
    QCOMPARE(jpegScans(bytes), scans);
    QCOMPARE(!HeldPicture::fromFile(path).isNull(), loads);
}

void PictureLoadingTest::decodesAtTheSizeAsked_data() {
    QTest::addColumn<QStringList>("stored"); // ImageMagick's options for the pixels stored
    QTest::addColumn<int>("orientation");
    QTest::addColumn<QSize>("upright");
    QTest::addColumn<QSizeF>("asked");
    QTest::addColumn<QSize>("decoded");
    const QSize photo(4000, 3000);
    QTest::newRow("the screen's area")
        << QStringList() << 1 << photo << QSizeF(721, 361) << QSize(721, 361);
    QTest::newRow("a fraction of a pixel more")
        << QStringList() << 1 << photo << QSizeF(720.2, 360.5) << QSize(721, 361);
    QTest::newRow("never above its own size")
        << QStringList() << 1 << photo << QSizeF(9000, 9000) << photo;
    QTest::newRow("turned right, asked upright")
        << QStringList{"-rotate", "-90"} << 6 << photo << QSizeF(721, 361) << QSize(721, 361);
    QTest::newRow("turned right, its own size")
        << QStringList{"-rotate", "-90"} << 6 << photo << QSizeF(4000, 3000) << photo;
}

void PictureLoadingTest::decodesAtTheSizeAsked() {
    QFETCH(QStringList, stored);
    QFETCH(int, orientation);
    QFETCH(QSize, upright);
    QFETCH(QSizeF, asked);
    QFETCH(QSize, decoded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    const Quarters colours = {qRgb(220, 30, 30), qRgb(30, 180, 60), qRgb(30, 60, 220),
                              qRgb(240, 220, 40)};
    QVERIFY(runTool(QStringLiteral("convert"),
                    drawQuarters(upright, colours) + stored + QStringList{"-quality", "90", path}));
    QVERIFY(runTool(QStringLiteral("exiftool"),
                    {"-q", "-overwrite_original", "-n",
                     QStringLiteral("-Orientation=%1").arg(orientation), path}));
    const HeldPicture picture = HeldPicture::fromFile(path);
    QCOMPARE(picture.size(), upright);
    QImage image;
    // A decode at the screen's size in the decoder: far less than the whole picture's memory.
    const std::size_t rise = peakMemoryRise([&] { image = picture.decoded(asked); });
    QCOMPARE(image.size(), decoded);
    const Quarters seen = quarterColours(image, image.rect());
    QVERIFY2(near(seen, colours, 12), qPrintable(describe(seen)));
    const std::size_t whole = std::size_t(upright.width()) * upright.height() * 4;
    if (decoded.width() * 4 <= upright.width())
        QCOMPARE_LT(rise, whole / 4);
}

// The file's bytes are held: what the file turns into afterwards changes nothing.
void PictureLoadingTest::keepsWhatWasLoaded() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("card.jpg"));
    write(path, jpeg(halves(QSize(60, 40))));
    const HeldPicture picture = HeldPicture::fromFile(path);
    write(path, "123 ECC 85\r\n");
    const QImage image = picture.decoded(picture.size());
    QCOMPARE(image.size(), QSize(60, 40));
    QVERIFY(QColor(image.pixel(30, 5)).red() > 200);
}

// Debian's Qt refuses a picture of over 128 MB, counted at four bytes a pixel: a 6000 x 6000
// grey PNG scan is 144 MB so counted, and is decoded whole.
void PictureLoadingTest::loadsAScanBeyondQtsDefaultLimit() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("scan.png"));
    {
        QImage scan(6000, 6000, QImage::Format_Grayscale8);
        scan.fill(40);
        QVERIFY(scan.save(path));
    }
    const HeldPicture picture = HeldPicture::fromFile(path);
    QCOMPARE(picture.decoded(QSizeF(721, 361)).size(), QSize(721, 361));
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
