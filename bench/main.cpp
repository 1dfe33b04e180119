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

#include "cardlookup.h"
#include "cardtext.h"
#include "catalogue.h"
#include "fakelookupwindow.h"
#include "measure.h"
#include "startupclock.h"

namespace fs = std::filesystem;

namespace {

struct Sample {
    std::string size; // "100MB"
    Catalogue catalogue;
    int runs; // repetitions of each measurement, fewer for the larger files
};

void report(const std::string& name, const std::string& value, const std::string& comparison = {})
{
    std::printf("%s: %s%s\n", name.c_str(), value.c_str(),
                comparison.empty() ? "" : (" (" + comparison + ")").c_str());
    std::fflush(stdout);
}

std::string format(const char* pattern, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// "1.71x vs rg 6.31 GB/s": the peer's time divided by ours, and what the peer achieved.
std::string versus(double peerSeconds, double ourSeconds, const std::string& peer,
                   const std::string& peerValue)
{
    return format("%.2fx vs ", peerSeconds / ourSeconds) + peer + " " + peerValue;
}

std::string throughput(std::int64_t bytes, double seconds)
{
    return format("%.2f GB/s", static_cast<double>(bytes) / seconds / 1e9);
}

std::string megabytes(double bytes)
{
    return format("%.1f MB", bytes / 1e6);
}

void check(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error("wrong result: " + what);
}

CardText loaded(const Catalogue& catalogue)
{
    CardText cards;
    check(cards.LoadFile(catalogue.path) == LoadError::None, "LoadFile " + catalogue.path.string());
    return cards;
}

using Memory = std::unique_ptr<char, decltype(&std::free)>;

// The file's bytes in fresh memory that is asked for in huge pages, as the card text keeps them,
// so that a plain read of it does not pay for page walks that the card text does not pay for.
Memory fileBytes(const fs::path& path, std::size_t size)
{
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
std::uint64_t plainRead(std::string_view bytes)
{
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

std::string cpuModel()
{
    std::ifstream cpuinfo("/proc/cpuinfo");
    for (std::string line; std::getline(cpuinfo, line);)
        if (line.starts_with("model name"))
            return line.substr(line.find(':') + 2);
    return "unknown CPU";
}

void loadFigures(const std::vector<Sample>& samples)
{
    for (const Sample& s : samples) {
        std::vector<double> times;
        for (int run = 0; run < s.runs; ++run) {
            CardText cards;
            times.push_back(timeSeconds([&] {
                check(cards.LoadFile(s.catalogue.path) == LoadError::None, "LoadFile");
            }));
        }
        const double ours = median(times);
        const double wc = medianProcessSeconds(s.runs, {"wc", "-l", s.catalogue.path.string()});
        report("load " + s.size, formatSeconds(ours), versus(wc, ours, "wc -l", formatSeconds(wc)));
    }
}

void findRareFigures(const std::vector<Sample>& samples)
{
    for (const Sample& s : samples) {
        const CardText cards = loaded(s.catalogue);
        check(cards.Find(rareTerm, 0) == s.catalogue.rareOffset, "Find of the rare term");
        const double ours = medianSeconds(s.runs, [&] { keep(cards.Find(rareTerm, 0)); });
        const double rg = medianProcessSeconds(
            s.runs, {"rg", "-i", "-F", "-m1", rareTermAscii, s.catalogue.path.string()});
        const std::int64_t n = s.catalogue.bytes;
        const Memory bytes = fileBytes(s.catalogue.path, static_cast<std::size_t>(n));
        const double read = medianSeconds(s.runs, [&] {
            keep(plainRead({bytes.get(), static_cast<std::size_t>(n)}));
        });
        report("find rare " + s.size, throughput(n, ours),
               versus(rg, ours, "rg", throughput(n, rg)) + ", "
                   + versus(read, ours, "plain read", throughput(n, read)));
    }
}

// The occurrences of the common term, found one after the other as a continued search does.
std::int32_t countHits(const CardText& cards)
{
    std::int32_t count = 0;
    for (std::int32_t pos = cards.Find(commonTerm, 0); pos >= 0; pos = cards.Find(commonTerm, pos + 1))
        ++count;
    return count;
}

void findCommonFigures(const Sample& s, const CardText& cards)
{
    const std::int32_t length = cards.Length();
    constexpr int starts = 1000;
    const double fromStarts = medianSeconds(s.runs, [&] {
        for (std::int64_t k = 0; k < starts; ++k)
            keep(cards.Find(commonTerm, static_cast<std::int32_t>(k * length / starts)));
    });
    report("find common from " + std::to_string(starts) + " starts " + s.size,
           formatSeconds(fromStarts / starts) + " per search");

    const std::vector<std::string> rgCount = {"rg", "--count-matches", "-i", "-F", commonTermAscii,
                                              s.catalogue.path.string()};
    const std::int32_t hits = countHits(cards);
    check(hits == std::stoi(runProcess(rgCount).output), "number of occurrences of the common term");
    const double walk = medianSeconds(s.runs, [&] { keep(countHits(cards)); });
    const double rg = medianProcessSeconds(s.runs, rgCount);
    report("find common all hits " + s.size, formatSeconds(walk),
           versus(rg, walk, "rg --count-matches", formatSeconds(rg)));
    report("find common next hit " + s.size,
           formatSeconds(walk / hits) + " per search, " + std::to_string(hits) + " hits");
}

void lineFigures(const Sample& s, const CardText& cards)
{
    const std::int32_t length = cards.Length();
    check(cards.GetLineFromChar(0) == 0 && cards.GetLineFromChar(length - 1) == s.catalogue.cards - 1,
          "GetLineFromChar");
    constexpr int calls = 1'000'000;
    const struct {
        const char* name;
        std::int32_t base;
    } places[] = {{"start", 0}, {"middle", length / 2}, {"end", length - 1024}};
    for (const auto& place : places) {
        const double seconds = medianSeconds(s.runs, [&] {
            std::int64_t sum = 0;
            // Offsets that change from call to call within the first 1024 characters from base.
            for (std::uint32_t i = 0; i < calls; ++i)
                sum += cards.GetLineFromChar(place.base + static_cast<std::int32_t>(i * 7919 % 1024));
            keep(sum);
        });
        report(std::string("line from char ") + place.name + " " + s.size,
               formatSeconds(seconds / calls) + " per call");
    }
}

void searchCommandFigures(const Sample& s, const CardText& cards)
{
    // A fresh search as after typing: the spaces option rewrites the term, raising the Change
    // handler.
    const auto freshSearch = [&](const std::u16string& typed, int runs) {
        FakeLookupWindow window(typed, true);
        CardLookup lookup(cards, window);
        window.attach(lookup);
        std::vector<double> times;
        for (int run = 0; run < runs; ++run) {
            window.type(typed);
            times.push_back(timeSeconds([&] { lookup.search(); }));
            check(!window.notFoundVisible() && !window.cardNumber().empty(), "search command");
        }
        return median(times);
    };
    report("search command common " + s.size, formatSeconds(freshSearch(u"ecc85", 101)));
    const double rare = freshSearch(u"eq80", s.runs);
    const double rareFind = medianSeconds(s.runs, [&] { keep(cards.Find(rareTerm, 0)); });
    report("search command rare " + s.size, formatSeconds(rare),
           "its 2 Find scans alone " + formatSeconds(2 * rareFind));
}

// Enter in the search box again and again with "weitersuchen" ticked, from the first hit to the
// miss after the last: the same time per search at every size shows that the searches do not
// scan the text from its start again.
void continuedSearchFigure(const Sample& s, const CardText& cards)
{
    const std::int32_t hits = countHits(cards);
    const double seconds = medianSeconds(3, [&] {
        FakeLookupWindow window(commonTerm, true);
        CardLookup lookup(cards, window);
        window.attach(lookup);
        window.type(commonTerm);
        std::int32_t shown = 0;
        for (lookup.search(); !window.notFoundVisible() && shown <= hits; lookup.search())
            ++shown;
        check(shown == hits, "continued search through all hits");
    });
    report("search command continued through all hits " + s.size, formatSeconds(seconds),
           formatSeconds(seconds / (hits + 1)) + " per search, " + std::to_string(hits) + " hits");
}

// Reports the peak resident memory of this process after loading the file, if one is named.
int reportPeakRss(const char* path)
{
    CardText cards;
    if (path && cards.LoadFile(path) != LoadError::None)
        return 1;
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmHWM:")) {
            std::printf("%lld\n", std::atoll(line.c_str() + 6) * 1024);
            return 0;
        }
    return 1;
}

void peakRssFigures(const std::vector<Sample>& samples)
{
    const auto peak = [](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"/proc/self/exe", "--peak-rss"});
        return std::stod(runProcess(argv).output);
    };
    report("peak rss without card data", megabytes(peak({})));
    for (const Sample& s : samples) {
        const double bytes = peak({s.catalogue.path.string()});
        report("peak rss " + s.size, megabytes(bytes),
               format("%.2fx the file size", bytes / static_cast<double>(s.catalogue.bytes)));
    }
}

// The main program in a folder of its own whose settings file remembers the card data file.
fs::path installMainProgram(const fs::path& folder, const Catalogue& catalogue)
{
    fs::create_directory(folder);
    const fs::path program = folder / fs::path(MAIN_PROGRAM).filename();
    fs::copy_file(MAIN_PROGRAM, program);
    const std::string path = catalogue.path.string(); // plain ASCII, the same in Windows-1252
    std::string settings(384, '\0');
    settings[0] = static_cast<char>(path.size() & 0xFF);
    settings[1] = static_cast<char>(path.size() >> 8);
    settings.replace(2, path.size(), path);
    std::ofstream(folder / "Zendolaris.cfg", std::ios::binary) << settings;
    return program;
}

void startupFigure(const fs::path& folder, const Sample& s)
{
    const std::string name = "startup " + s.size;
    if (!std::getenv("DISPLAY")) {
        report(name, "skipped, no X display (bench/run gives it one)");
        return;
    }
    if (!fs::exists(MAIN_PROGRAM)) {
        report(name, "skipped, the main program is not built");
        return;
    }
    StartupClock clock;
    const fs::path program = installMainProgram(folder / "program", s.catalogue);
    const fs::path peers[] = {EMPTY_WINDOW, LABEL_WINDOW};
    // The first start of each loads the libraries and fonts from disk.
    clock.secondsToWindowShown(program);
    for (const fs::path& peer : peers)
        clock.secondsToWindowShown(peer);
    std::vector<double> ours;
    std::vector<double> peerTimes[2];
    for (int run = 0; run < 11; ++run) {
        ours.push_back(clock.secondsToWindowShown(program));
        for (int p = 0; p < 2; ++p)
            peerTimes[p].push_back(clock.secondsToWindowShown(peers[p]));
    }
    const double ourMedian = median(ours);
    const double empty = median(peerTimes[0]);
    const double label = median(peerTimes[1]);
    report(name, formatSeconds(ourMedian),
           versus(empty, ourMedian, "empty Qt window", formatSeconds(empty)) + ", "
               + versus(label, ourMedian, "Qt window with one label", formatSeconds(label)));
}

void run(const fs::path& folder)
{
    std::printf("machine: %s, %u cores\n", cpuModel().c_str(), std::thread::hardware_concurrency());
    std::vector<Sample> samples;
    for (const auto& [megabytes, runs] : {std::pair{1, 31}, {10, 15}, {100, 7}}) {
        const std::string size = std::to_string(megabytes) + "MB";
        samples.push_back({size, writeCatalogue(folder / (size + ".txt"), megabytes * 1'000'000LL),
                           runs});
        const Catalogue& c = samples.back().catalogue;
        std::printf("catalogue %s: %lld bytes, %d cards\n", size.c_str(),
                    static_cast<long long>(c.bytes), c.cards);
    }

    loadFigures(samples);
    findRareFigures(samples);
    const Sample& largest = samples.back();
    const CardText cards = loaded(largest.catalogue);
    findCommonFigures(largest, cards);
    lineFigures(largest, cards);
    searchCommandFigures(largest, cards);
    continuedSearchFigure(samples[1], loaded(samples[1].catalogue));
    continuedSearchFigure(largest, cards);
    peakRssFigures(samples);
    startupFigure(folder, samples[1]);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 2 && std::string_view(argv[1]) == "--peak-rss")
        return reportPeakRss(argc >= 3 ? argv[2] : nullptr);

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
