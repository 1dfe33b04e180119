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
#include "viewer/pictureloading.h"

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

} // namespace

class PictureLoadingTest : public QObject {
    Q_OBJECT

  private slots:
    void readsEveryCommonFormat_data();
    void readsEveryCommonFormat();
    void refusesWhatIsNoUsablePicture_data();
    void refusesWhatIsNoUsablePicture();
    void truncatedJpegShowsWhatDecodes();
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

QTEST_GUILESS_MAIN(PictureLoadingTest)
#include "pictureloading_test.moc"
