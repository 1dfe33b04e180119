#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <sys/mman.h>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include "bench/catalogue.h"
#include "bench/fakelookupwindow.h"
#include "bench/measure.h"
#include "bench/startupclock.h"
#include "search/cardlookup.h"
#include "search/cardtext.h"
#include "settings/settingsfile.h"
#include "viewer/cardprinting.h"
#include "viewer/heldpicture.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
    std::string size; // "100MB"
    Catalogue catalogue;
    int rounds; // of each measurement, fewer for the larger files
};

// A figure, and below it its comparisons, one a line.
void report(const std::string& name, const std::string& value,
            const std::vector<std::string>& comparisons = {}) {
    std::printf("%s: %s\n", name.c_str(), value.c_str());
    for (const std::string& comparison : comparisons)
        std::printf("  %s\n", comparison.c_str());
    std::fflush(stdout);
}

std::string format(const char* pattern, double value) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

std::string times(double ratio) {
    return format("%.2fx", ratio);
}

// "vs rg 5.42 GB/s [5.30-5.61]: 2.12x [2.05-2.20] as fast": the peer and the median and quartiles
// of the ratios of the rounds, in the sense given ("as fast": the peer's time divided by ours;
// "the time": ours divided by the peer's).
std::string versus(const std::string& peer, const std::string& peerValue, const Spread& ratio,
                   const char* sense) {
    return "vs " + peer + " " + peerValue + ": " + formatSpread(ratio, 1, "x") + " " + sense;
}

// "; target >= 2.00x: met", decided by the median.
std::string atLeast(double median, double limit) {
    return "; target >= " + times(limit) + (median >= limit ? ": met" : ": missed");
}

std::string atMost(double median, double limit, std::string (*formatLimit)(double) = times) {
    return "; target <= " + formatLimit(limit) + (median <= limit ? ": met" : ": missed");
}

// The spread of a time per call, from that of count calls.
Spread per(const Spread& seconds, double count) {
    return {seconds.median / count, seconds.lower / count, seconds.upper / count};
}

std::string throughput(std::int64_t bytes, const std::vector<double>& seconds) {
    std::vector<double> rates;
    for (double s : seconds)
        rates.push_back(static_cast<double>(bytes) / s);
    return formatSpread(spread(rates), 1e9, " GB/s");
}

std::string megabytes(double bytes) {
    return format("%.1f MB", bytes / 1e6);
}

void check(bool condition, const std::string& what) {
    if (!condition)
        throw std::runtime_error("wrong result: " + what);
}

void describe(const std::string& name, const Catalogue& c) {
    std::printf("catalogue %s: %lld bytes, %d cards\n", name.c_str(),
                static_cast<long long>(c.bytes), c.cards);
}

CardText loaded(const Catalogue& catalogue) {
    CardText cards;
    check(cards.loadFile(catalogue.path) == LoadError::None, "loadFile " + catalogue.path.string());
    return cards;
}

using Memory = std::unique_ptr<char, decltype(&std::free)>;

// The file's bytes in fresh memory that is asked for in huge pages, as the card text keeps them,
// so that a plain read of it does not pay for page walks that the card text does not pay for.
Memory fileBytes(const fs::path& path, std::size_t size) {
    constexpr std::size_t hugePage = 2 << 20;
    const std::size_t rounded = (size + hugePage - 1) / hugePage * hugePage;
    Memory memory(static_cast<char*>(std::aligned_alloc(hugePage, rounded)), &std::free);
    if (!memory)
        throw std::bad_alloc();
    madvise(memory.get(), rounded, MADV_HUGEPAGE);
    std::ifstream file(path, std::ios::binary);
    check(static_cast<bool>(file.read(memory.get(), static_cast<std::streamsize>(size))),
          "reading " + path.string());
    return memory;
}

// The machine's limit for a scan: every byte read once, eight at a time, in four independent
// sums so that the loads are not held up by the additions.
std::uint64_t plainRead(std::string_view bytes) {
    std::uint64_t sums[4] = {};
    std::size_t i = 0;
    for (; i + 32 <= bytes.size(); i += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + i + 8 * k, 8);
            sums[k] += word;
        }
    }
    for (; i < bytes.size(); ++i)
        sums[0] += static_cast<unsigned char>(bytes[i]);
    return sums[0] ^ sums[1] ^ sums[2] ^ sums[3];
}

std::string cpuModel() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.starts_with("model name"))
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

// How fast a scan reads memory depends on where the memory lies: on a virtual machine one 100 MB
// buffer can read a quarter slower than another one, round after round. So the load and the rare
// term's figures, whose peers do not read that memory, keep that many copies of what they read,
// each in memory of its own, and take them in turn round by round.
constexpr std::size_t copies = 4;

// A contender that times f on the next of the items, one a round.
template <class T, class F> Contender inTurn(std::vector<T>& items, F f) {
    return [&items, f, next = std::size_t(0)]() mutable {
        T& item = items[next++ % items.size()];
        return cpuSeconds([&] { f(item); });
    };
}

// The load reads a large file on several threads, so its figure is the wall time, beside the
// processor time that its threads take together. wc -l's figure is its processor time, which
// leaves out its start and so favours it.
void loadFigure(const Sample& s, bool withTarget) {
    // Each round loads into one of them, emptied before the timing.
    std::vector<CardText> texts(copies);
    std::vector<double> processor;
    const auto t = interleavedSeconds(
        s.rounds, {[&, next = std::size_t(0)]() mutable {
                       CardText& cards = texts[next++ % copies];
                       cards = CardText();
                       const double before = processSeconds();
                       const double seconds = wallSeconds([&] {
                           check(cards.loadFile(s.catalogue.path) == LoadError::None, "loadFile");
                       });
                       processor.push_back(processSeconds() - before);
                       return seconds;
                   },
                   process({"wc", "-l", s.catalogue.path.string()})});
    const Spread wc = spread(roundRatios(t[1], t[0]));
    std::string vsWc = versus("wc -l", formatSeconds(spread(t[1])), wc, "as fast");
    if (withTarget)
        vsWc += atLeast(wc.median, 1.0);
    report("load " + s.size, formatSeconds(spread(t[0])) + " wall",
           {"processor time of all threads " +
                formatSeconds(spread({processor.end() - s.rounds, processor.end()})),
            vsWc});
}

void loadFigures(const std::vector<Sample>& samples) {
    for (const Sample& s : samples)
        loadFigure(s, &s == &samples.back());
}

void findRareFigures(const std::vector<Sample>& samples) {
    for (const Sample& s : samples) {
        const auto n = static_cast<std::size_t>(s.catalogue.bytes);
        std::vector<CardText> texts;
        std::vector<Memory> buffers;
        for (std::size_t i = 0; i < copies; ++i) {
            texts.push_back(loaded(s.catalogue));
            check(texts.back().find(rareTerm, 0) == s.catalogue.rareOffset,
                  "find of the rare term");
            buffers.push_back(fileBytes(s.catalogue.path, n));
        }
        const auto t = interleavedSeconds(
            s.rounds, {inTurn(texts, [](const CardText& cards) { keep(cards.find(rareTerm, 0)); }),
                       process({"rg", "-i", "-F", "-m1", rareTermAscii, s.catalogue.path.string()}),
                       inTurn(buffers, [n](const Memory& bytes) {
                           keep(plainRead({bytes.get(), n}));
                       })});
        const Spread rg = spread(roundRatios(t[1], t[0]));
        const Spread read = spread(roundRatios(t[2], t[0]));
        std::string vsRg = versus("rg", throughput(s.catalogue.bytes, t[1]), rg, "as fast");
        std::string vsRead =
            versus("plain read", throughput(s.catalogue.bytes, t[2]), read, "as fast");
        if (&s == &samples.back()) {
            vsRg += atLeast(rg.median, 2.0);
            vsRead += atLeast(read.median, 0.75);
        }
        report("find rare " + s.size, throughput(s.catalogue.bytes, t[0]), {vsRg, vsRead});
    }
}

// The occurrences of the common term, found one after the other as a continued search does.
std::int32_t countHits(const CardText& cards) {
    std::int32_t count = 0;
    for (std::int32_t pos = cards.find(commonTerm, 0); pos >= 0;
         pos = cards.find(commonTerm, pos + 1))
        ++count;
    return count;
}

void findCommonFigures(const Sample& s, const CardText& cards) {
    const std::int32_t length = cards.length();
    constexpr int starts = 1000;
    const Spread fromStarts = secondsSpread(
        s.rounds, timed([&] {
            for (std::int64_t k = 0; k < starts; ++k)
                keep(cards.find(commonTerm, static_cast<std::int32_t>(k * length / starts)));
        }));
    report("find common from " + std::to_string(starts) + " starts " + s.size,
           formatSeconds(per(fromStarts, starts)) + " per search");

    const std::vector<std::string> rgCount = {"rg", "--count-matches", "-i",
                                              "-F", commonTermAscii,   s.catalogue.path.string()};
    const std::int32_t hits = countHits(cards);
    check(hits == std::stoi(runProcess(rgCount).output),
          "number of occurrences of the common term");
    const auto t =
        interleavedSeconds(15, {timed([&] { keep(countHits(cards)); }), process(rgCount)});
    const Spread rg = spread(roundRatios(t[1], t[0]));
    report("find common all hits " + s.size, formatSeconds(spread(t[0])),
           {versus("rg --count-matches", formatSeconds(spread(t[1])), rg, "as fast") +
            atLeast(rg.median, 1.5)});
    report("find common next hit " + s.size, formatSeconds(per(spread(t[0]), hits)) +
                                                 " per search, " + std::to_string(hits) + " hits");
}

void lineFigures(const Sample& s, const CardText& cards) {
    const std::int32_t length = cards.length();
    check(cards.lineFromChar(0) == 0 && cards.lineFromChar(length - 1) == s.catalogue.cards - 1,
          "lineFromChar");
    constexpr int calls = 1'000'000;
    const struct {
        const char* name;
        std::int32_t base;
    } places[] = {{"start", 0}, {"middle", length / 2}, {"end", length - 1024}};
    for (const auto& place : places) {
        const Spread seconds =
            secondsSpread(s.rounds, timed([&] {
                              std::int64_t sum = 0;
                              // Offsets that change from call to call within the first 1024
                              // characters from base.
                              for (std::uint32_t i = 0; i < calls; ++i)
                                  sum += cards.lineFromChar(
                                      place.base + static_cast<std::int32_t>(i * 7919 % 1024));
                              keep(sum);
                          }));
        const Spread perCall = per(seconds, calls);
        report(std::string("line from char ") + place.name + " " + s.size,
               formatSeconds(perCall) + " per call" + atMost(perCall.median, 1e-6, formatSeconds));
    }
}

// The absent term in a catalogue that the card text keeps as 16-bit characters, against ripgrep
// on the same file and against the card text of the same cards in Windows-1252; and the line
// from char in it.
void findAbsentFigure(const fs::path& folder) {
    constexpr std::int64_t bytes = 50'000'000;
    const Catalogue wide = writeCatalogue(folder / "50MB-utf8.txt", bytes, Encoding::Utf8);
    const Catalogue narrow = writeCatalogue(folder / "50MB.txt", bytes, Encoding::Windows1252);
    describe("50MB UTF-8", wide);
    describe("50MB Windows-1252", narrow);
    const CardText wideCards = loaded(wide);
    const CardText narrowCards = loaded(narrow);
    check(wideCards.text().find(u'→') != std::u16string::npos, "the arrow of the UTF-8 catalogue");
    check(wideCards.find(rareTerm, 0) == wide.rareOffset, "find of the rare term, UTF-8");
    check(wideCards.find(absentTerm, 0) == -1 && narrowCards.find(absentTerm, 0) == -1,
          "find of the absent term");
    const auto t =
        interleavedSeconds(31, {timed([&] { keep(wideCards.find(absentTerm, 0)); }),
                                process({"rg", "-i", "-F", absentTermAscii, wide.path.string()}, 1),
                                timed([&] { keep(narrowCards.find(absentTerm, 0)); })});
    const Spread rg = spread(roundRatios(t[1], t[0]));
    report("find absent 50MB UTF-8, kept as 16-bit text", throughput(wide.bytes, t[0]),
           {versus("rg", throughput(wide.bytes, t[1]), rg, "as fast") + atLeast(rg.median, 1.0),
            versus("the same cards in Windows-1252", throughput(narrow.bytes, t[2]),
                   spread(roundRatios(t[0], t[2])), "the time")});
    lineFigures({"50MB UTF-8", wide, 31}, wideCards);
}

// A catalogue saved as UTF-16, which the card text keeps as the 16-bit characters it holds: its
// load against wc -l, the absent term against ripgrep on the same file, which reads UTF-16 after
// a byte order mark too, and the line from char in it.
void utf16Figures(const fs::path& folder) {
    const Sample s{"100MB UTF-16",
                   writeCatalogue(folder / "100MB-utf16.txt", 100'000'000, Encoding::Utf16), 31};
    describe(s.size, s.catalogue);
    loadFigure(s, false);
    const CardText cards = loaded(s.catalogue);
    check(cards.text().find(u'→') != std::u16string::npos, "the arrow of the UTF-16 catalogue");
    check(cards.find(rareTerm, 0) == s.catalogue.rareOffset, "find of the rare term, UTF-16");
    check(cards.find(absentTerm, 0) == -1, "find of the absent term, UTF-16");
    const auto t = interleavedSeconds(
        s.rounds, {timed([&] { keep(cards.find(absentTerm, 0)); }),
                   process({"rg", "-i", "-F", absentTermAscii, s.catalogue.path.string()}, 1)});
    report("find absent " + s.size + ", kept as 16-bit text", throughput(s.catalogue.bytes, t[0]),
           {versus("rg", throughput(s.catalogue.bytes, t[1]), spread(roundRatios(t[1], t[0])),
                   "as fast")});
    lineFigures(s, cards);
}

void searchCommandFigures(const Sample& s, const CardText& cards) {
    // A fresh search as after typing: the spaces option rewrites the term, which raises the text
    // change.
    const auto freshSearch = [](FakeLookupWindow& window, CardLookup& lookup,
                                const std::u16string& typed) {
        return [&window, &lookup, typed] {
            window.type(typed);
            const double seconds = cpuSeconds([&] { lookup.search(); });
            check(!window.notFoundVisible() && !window.cardNumber().empty(), "search command");
            return seconds;
        };
    };
    FakeLookupWindow window(u"", true);
    CardLookup lookup(cards, window);
    window.attach(lookup);
    const Spread common = secondsSpread(101, freshSearch(window, lookup, u"ecc85"));
    report("search command common " + s.size,
           formatSeconds(common) + atMost(common.median, 1e-3, formatSeconds));
    const auto t = interleavedSeconds(s.rounds, {freshSearch(window, lookup, u"eq80"),
                                                 timed([&] { keep(cards.find(rareTerm, 0)); })});
    const Spread find = spread(roundRatios(t[0], t[1]));
    report("search command rare " + s.size, formatSeconds(spread(t[0])),
           {versus("one find from the start", formatSeconds(spread(t[1])), find, "the time") +
            atMost(find.median, 1.1)});
}

// Enter in the search box again and again with "weitersuchen" ticked, from the first hit to the
// miss after the last, at two sizes: the same time per search at both shows that the searches do
// not scan the text from its start again, which would make the time per search grow with the
// size, tenfold from 10 to 100 MB.
void continuedSearchFigures(const Sample& smaller, const CardText& smallerCards,
                            const Sample& larger, const CardText& largerCards) {
    const auto perSearch = [](const Sample& s, const CardText& cards, int rounds) {
        const std::int32_t hits = countHits(cards);
        const Spread seconds = secondsSpread(
            rounds, timed([&] {
                FakeLookupWindow window(commonTerm, true);
                CardLookup lookup(cards, window);
                window.attach(lookup);
                window.type(commonTerm);
                std::int32_t shown = 0;
                for (lookup.search(); !window.notFoundVisible() && shown <= hits; lookup.search())
                    ++shown;
                check(shown == hits, "continued search through all hits");
            }));
        const Spread each = per(seconds, hits + 1);
        report("search command continued through all hits " + s.size, formatSeconds(seconds),
               {formatSeconds(each) + " per search, " + std::to_string(hits) + " hits"});
        return each;
    };
    const Spread small = perSearch(smaller, smallerCards, 11);
    const Spread large = perSearch(larger, largerCards, 5);
    const double growth = large.median / small.median;
    report("search command continued, time per search " + larger.size + " against " + smaller.size,
           times(growth) + atMost(growth, 2.0));
}

// Reports the peak resident memory of this process.
int reportPeakRss() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) {
            std::printf("%lld\n", std::atoll(line.c_str() + 6) * 1024);
            return 0;
        }
    return 1;
}

// Reports the peak resident memory of this process after loading the file, if one is named.
int reportPeakRss(const char* path) {
    CardText cards;
    if (path && cards.loadFile(path) != LoadError::None)
        return 1;
    return reportPeakRss();
}

void peakRssFigures(const std::vector<Sample>& samples) {
    const auto peak = [](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/proc/self/exe", "--peak-rss"});
        return std::stod(runProcess(argv).output);
    };
    report("peak rss without card data", megabytes(peak({})));
    for (const Sample& s : samples) {
        const double bytes = peak({s.catalogue.path.string()});
        const double ratio = bytes / static_cast<double>(s.catalogue.bytes);
        report(
            "peak rss " + s.size, megabytes(bytes),
            {times(ratio) + " the file size" + (&s == &samples.back() ? atMost(ratio, 1.5) : "")});
    }
}

// The main program in a folder of its own whose settings file remembers the card data file.
fs::path installMainProgram(const fs::path& folder, const Catalogue& catalogue) {
    fs::create_directory(folder);
    const fs::path program = folder / fs::path(MAIN_PROGRAM).filename();
    fs::copy_file(MAIN_PROGRAM, program);
    const std::string path = catalogue.path.string(); // plain ASCII, the same in Windows-1252
    std::string settings(384, '\0');
    settings[0] = static_cast<char>(path.size() & 0xFF);
    settings[1] = static_cast<char>(path.size() >> 8);
    settings.replace(2, path.size(), path);
    std::ofstream(folder / settingsFileName, std::ios::binary) << settings;
    return program;
}

void startupFigure(const fs::path& folder, const Sample& s) {
    const std::string name = "startup " + s.size;
    if (!std::getenv("DISPLAY")) {
        report(name, "skipped, no X display (bench/run gives it one)");
        return;
    }
    StartupClock clock;
    const fs::path program = installMainProgram(folder / "program", s.catalogue);
    // The warm-up rounds load the libraries and fonts from disk.
    const auto t =
        interleavedSeconds(31, {[&] { return clock.secondsToWindowShown(program); },
                                [&] { return clock.secondsToWindowShown(EMPTY_WINDOW); },
                                [&] { return clock.secondsToWindowShown(LABEL_WINDOW); }});
    // The target is against the window with one label, which pays the font set-up that any
    // window with text pays; the empty window pays none.
    const Spread label = spread(roundRatios(t[0], t[2]));
    report(name, formatSeconds(spread(t[0])),
           {versus("Qt window with one label", formatSeconds(spread(t[2])), label, "the time") +
                atMost(label.median, 1.1),
            versus("empty Qt window", formatSeconds(spread(t[1])), spread(roundRatios(t[0], t[1])),
                   "the time")});
}

// The picture area's pixels on screen, 10815 x 5415 twips inside a one-pixel border.
const QSizeF screenArea(719, 359);

// A picture shown as the viewer shows it: the file read and decoded for the picture area.
QImage shown(const QString& path) {
    return HeldPicture::fromFile(path).decoded(screenArea);
}

// The card printed as the print command draws it, into a PDF in memory, for a 600 dpi printer.
QByteArray printed(const HeldPicture& picture) {
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    check(printCard(writer, picture, "200", "105", 600), "printing the photo");
    return pdf;
}

// The same as the print command drew it before: the photo decoded whole, drawn at the PDF's
// own 1200 dpi.
QByteArray printedWhole(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage whole = reader.read();
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double dots = writer.resolution() / 25.4;
    painter.drawImage(QRectF(20 * dots, 20 * dots, 200 * dots, 105 * dots), whole);
    painter.end();
    return pdf;
}

// A 48-megapixel phone photo (8000 x 6000, about 12 MB at quality 90, as much detail as a
// photo has) shown as the viewer shows it, against djpeg decoding the same file with the same
// library, whole and at 1/8 (the entropy decoding that every decode does), writing nothing;
// the photo tagged to be turned right as a phone held upright tags it, the same; a 200-megapixel
// photo (16320 x 12240) shown, with the memory it takes; and the 48-megapixel print.
void photoFigure(const fs::path& folder) {
    limitPictureMemory(); // as the program does at its start
    const fs::path photo = folder / "photo.jpg";
    const fs::path turned = folder / "turned.jpg";
    const fs::path large = folder / "large.jpg";
    runProcess({"convert", "-seed", "1", "-size", "8000x6000", "plasma:fractal", "-quality", "90",
                photo.string()});
    fs::copy_file(photo, turned);
    runProcess({"exiftool", "-q", "-overwrite_original", "-n", "-Orientation=6", turned.string()});
    const QString photoPath = QString::fromStdString(photo.string());
    const QString turnedPath = QString::fromStdString(turned.string());
    const QString largePath = QString::fromStdString(large.string());
    {
        QImageReader reader(photoPath);
        const QImage big = reader.read().scaled(16320, 12240);
        check(big.save(largePath, "JPEG", 90), "writing the 200-megapixel photo");
    }
    check(shown(photoPath).size() == screenArea.toSize(), "showing the photo");
    check(HeldPicture::fromFile(turnedPath).size() == QSize(6000, 8000), "the turned photo");
    check(shown(largePath).size() == screenArea.toSize(), "showing the 200-megapixel photo");

    const auto t = interleavedSeconds(
        11, {timed([&] { keep(shown(photoPath).constBits()); }),
             process({"djpeg", "-outfile", "/dev/null", photo.string()}),
             process({"djpeg", "-scale", "1/8", "-outfile", "/dev/null", photo.string()}),
             timed([&] { keep(shown(turnedPath).constBits()); }),
             timed([&] { keep(shown(largePath).constBits()); })});
    for (const auto& [name, ours] :
         {std::pair{"show photo 48MP in the viewer", &t[0]},
          std::pair{"show photo 48MP tagged to be turned right", &t[3]}}) {
        const Spread whole = spread(roundRatios(*ours, t[1]));
        const Spread eighth = spread(roundRatios(*ours, t[2]));
        report(name, formatSeconds(spread(*ours)),
               {versus("djpeg", formatSeconds(spread(t[1])), whole, "the time") +
                    atMost(whole.median, 0.6),
                versus("djpeg -scale 1/8", formatSeconds(spread(t[2])), eighth, "the time") +
                    atMost(eighth.median, 1.2)});
    }
    // In a process of its own, against one that shows nothing, so that memory this one took
    // before and keeps for reuse is not counted as free.
    const auto peak = [](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/proc/self/exe", "--peak-rss-photo"});
        return std::stod(runProcess(argv).output);
    };
    const double fileBytes = double(fs::file_size(large));
    const double rise = peak({large.string()}) - peak({});
    report("show photo 200MP in the viewer", formatSeconds(spread(t[4])),
           {"peak memory while showing " + megabytes(rise) +
            " more than showing nothing, the file " + megabytes(fileBytes) +
            atMost(rise, fileBytes + 64e6, megabytes)});

    const HeldPicture photoHeld = HeldPicture::fromFile(photoPath);
    const auto p = interleavedSeconds(5, {timed([&] { keep(printed(photoHeld).size()); }),
                                          timed([&] { keep(printedWhole(photoPath).size()); })});
    const Spread before = spread(roundRatios(p[0], p[1]));
    report("print photo 48MP at 200 x 105 mm", formatSeconds(spread(p[0])),
           {versus("the whole photo drawn at 1200 dpi", formatSeconds(spread(p[1])), before,
                   "the time") +
            atMost(before.median, 1.0)});
}

void run(const fs::path& folder) {
    std::printf("machine: %s, %u cores\n", cpuModel().c_str(), std::thread::hardware_concurrency());
    std::vector<Sample> samples;
    for (const auto& [megabytes, rounds] : {std::pair{1, 101}, {10, 51}, {100, 51}}) {
        const std::string size = std::to_string(megabytes) + "MB";
        samples.push_back({size,
                           writeCatalogue(folder / (size + ".txt"), megabytes * 1'000'000LL,
                                          Encoding::Windows1252),
                           rounds});
        describe(size, samples.back().catalogue);
    }

    loadFigures(samples);
    findRareFigures(samples);
    const Sample& largest = samples.back();
    const CardText cards = loaded(largest.catalogue);
    findCommonFigures(largest, cards);
    lineFigures(largest, cards);
    searchCommandFigures(largest, cards);
    continuedSearchFigures(samples[1], loaded(samples[1].catalogue), largest, cards);
    findAbsentFigure(folder);
    utf16Figures(folder);
    peakRssFigures(samples);
    startupFigure(folder, samples[1]);
    photoFigure(folder);
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::string_view(argv[1]) == "--peak-rss")
        return reportPeakRss(argc >= 3 ? argv[2] : nullptr);
    // After showing the photo named, if one is, as the viewer shows it.
    if (argc >= 2 && std::string_view(argv[1]) == "--peak-rss-photo") {
        limitPictureMemory();
        if (argc >= 3 && shown(QString::fromLocal8Bit(argv[2])).isNull())
            return 1;
        return reportPeakRss();
    }

    std::string pattern = (fs::temp_directory_path() / "cardbench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::fprintf(stderr, "cardbench: cannot make a temporary folder\n");
        return 1;
    }
    const fs::path folder = pattern;
    int result = 0;
    try {
        run(folder);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cardbench: %s\n", e.what());
        result = 1;
    }
    fs::remove_all(folder);
    return result;
}
