#include "search/cardtext.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "search/fileparts.h"
#include "tests/processmemory.h"
#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

TEST(CardText, LineEndsBelongToTheLineTheyEnd) {
    CardText cards = loaded("ab\r\ncd");
    EXPECT_EQ(cards.lineFromChar(1), 0);
    EXPECT_EQ(cards.lineFromChar(2), 0) << "CR";
    EXPECT_EQ(cards.lineFromChar(3), 0) << "LF";
    EXPECT_EQ(cards.lineFromChar(4), 1);
    EXPECT_EQ(cards.lineFromChar(5), 1) << "last line without CR LF";
    EXPECT_EQ(cards.charAt(6), u'd');
    EXPECT_EQ(cards.charAt(7), std::nullopt);
}

// Lines of every length up to 99 over several thousand characters, so that line ends fall on
// both sides of every 16, 64 and 4096 character boundary, in 8-bit and in 16-bit text.
TEST(CardText, LinesAgreeOverLongTexts) {
    for (std::string_view character : {"x", "\xCE\xA9"}) {
        std::string bytes;
        for (std::size_t n = 0; bytes.size() < 40000; n = (n + 1) % 100) {
            for (std::size_t k = 0; k < n; ++k)
                bytes += character;
            bytes += "\r\n";
        }
        SCOPED_TRACE(character);
        expectAgreement(loaded(bytes));
    }
}

namespace {

// The text that loading makes of bytes: each lone CR and each lone LF becomes CR LF.
std::string withCrLf(std::string_view bytes) {
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        const bool crBefore = i > 0 && bytes[i - 1] == '\r';
        const bool lfAfter = i + 1 < bytes.size() && bytes[i + 1] == '\n';
        if (c == '\n' && !crBefore)
            text += '\r';
        text += c;
        if (c == '\r' && !lfAfter)
            text += '\n';
    }
    return text;
}

} // namespace

TEST(FileParts, TileTheFileInWholePieces) {
    for (std::size_t size :
         {std::size_t(0), std::size_t(1), readPiece, std::size_t(8 << 20) - 1, std::size_t(8 << 20),
          std::size_t(18 << 20) + 2, std::size_t(100'000'023)}) {
        SCOPED_TRACE(size);
        const std::vector<FilePart> parts = fileParts(size);
        ASSERT_FALSE(parts.empty());
        EXPECT_LE(parts.size(), 4u);
        EXPECT_EQ(parts.front().start, 0u);
        EXPECT_EQ(parts.back().end, size);
        for (std::size_t k = 0; k < parts.size(); ++k) {
            EXPECT_EQ(parts[k].start % readPiece, 0u) << "part " << k;
            EXPECT_LT(parts[k].start, std::max(parts[k].end, std::size_t(1))) << "part " << k;
            if (k > 0) {
                EXPECT_EQ(parts[k].start, parts[k - 1].end) << "part " << k;
            }
        }
    }
    EXPECT_EQ(fileParts(8 << 20).size(), 2u);
    EXPECT_EQ(fileParts(100'000'023).size(), 4u);
}

// A large file's parts are read side by side, so the line ends around the start of each are
// seen by two readers, neither of which has the other's characters yet. The same few characters
// stand at every part's start, and nowhere else a lone line end.
TEST(CardText, LineEndsAcrossThePartsOfALargeFile) {
    struct Case {
        const char* name;
        std::string_view around; // its third character starts the part
    };
    const Case cases[] = {
        {"CR LF across", "x\r\nx"},         {"lone LF first", "xx\nx"},
        {"lone CR last", "x\rxx"},          {"CR LF, then a lone LF first", "\r\n\nx"},
        {"lone CR, then CR LF", "x\r\r\n"},
    };
    constexpr std::size_t size = 18 << 20;
    const std::vector<FilePart> parts = fileParts(size);
    ASSERT_EQ(parts.size(), 4u);
    const std::string_view line = "1001 ECC 85 / EF 80\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        auto fillUpTo = [&](std::size_t end) {
            while (bytes.size() + line.size() + 2 <= end)
                bytes += line;
            bytes.resize(end, 'x');
        };
        for (std::size_t k = 1; k < parts.size(); ++k) {
            fillUpTo(parts[k].start - 2);
            bytes += c.around;
        }
        fillUpTo(size);
        const std::string text = withCrLf(bytes);
        std::vector<std::size_t> lineStarts{0};
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                lineStarts.push_back(i + 1);
        CardText cards;
        ASSERT_EQ(cards.loadFile(writeTempFile("cards.txt", bytes)), LoadError::None);
        ASSERT_EQ(std::size_t(cards.length()), text.size());
        // Every place near a part's start, which making the line ends CR LF moved on by at most
        // two characters for each part before.
        for (const FilePart& part : parts) {
            for (std::size_t i = part.start - std::min(part.start, std::size_t(8));
                 i < std::min(part.start + 16, text.size()); ++i) {
                const auto line =
                    std::size_t(std::upper_bound(lineStarts.begin(), lineStarts.end(), i) -
                                lineStarts.begin() - 1);
                ASSERT_EQ(cards.charAt(std::int32_t(i + 1)), char16_t(text[i])) << "offset " << i;
                ASSERT_EQ(cards.lineFromChar(std::int32_t(i)), std::int32_t(line))
                    << "offset " << i;
                ASSERT_EQ(cards.lineStart(std::int32_t(line)), std::int32_t(lineStarts[line]))
                    << "offset " << i;
            }
        }
        // The last line, after all the counts that joining the parts shifted.
        EXPECT_EQ(cards.lineFromChar(cards.length() - 1), std::int32_t(lineStarts.size() - 1));
    }
}

// Whichever part of a large file holds its only character beyond ASCII decides how the whole
// file is read: as UTF-8 where that is well-formed UTF-8, as Windows-1252 otherwise.
TEST(CardText, TheFirstHighByteInAnyPartDecidesTheEncoding) {
    constexpr std::size_t size = 18 << 20;
    const std::vector<FilePart> parts = fileParts(size);
    ASSERT_EQ(parts.size(), 4u);
    for (const FilePart& part : parts) {
        SCOPED_TRACE(part.start);
        const std::size_t at = part.start + 5;
        for (const auto& [bytes, character] :
             {std::pair{std::string_view("\xCE\xA9"), u'Ω'}, {"\xD6", u'Ö'}}) {
            std::string file(size, 'x');
            file.replace(at, bytes.size(), bytes);
            CardText cards;
            ASSERT_EQ(cards.loadFile(writeTempFile("cards.txt", file)), LoadError::None);
            EXPECT_EQ(std::size_t(cards.length()), size + 1 - bytes.size());
            EXPECT_EQ(cards.charAt(std::int32_t(at + 1)), character);
            EXPECT_EQ(cards.charAt(std::int32_t(at)), u'x');
        }
    }
}

TEST(CardText, ReadsTheFileAsItsCodePage) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string text;
    };
    const Case cases[] = {
        {"Windows-1252", "1001 R\xF6hre \x80\r\n", u"1001 Röhre €\r\n"},
        {"undefined bytes", "\x81\x8D\x8F\x90\x9D", u"\u0081\u008D\u008F\u0090\u009D"},
        {"UTF-8 with byte order mark",
         "\xEF\xBB\xBF"
         "1001 R\xC3\xB6hre",
         u"1001 Röhre"},
        {"byte order mark alone", "\xEF\xBB\xBF", u""},
        {"byte order mark and bad bytes",
         "\xEF\xBB\xBF"
         "a\xF6",
         u"a\uFFFD"},
        {"UTF-8 without byte order mark", "1001 R\xC3\xB6hre \xE2\x82\xAC", u"1001 Röhre €"},
        {"UTF-8 beyond the code page", "1001 \xCE\xA9 \xF0\x9F\x94\xA5", u"1001 Ω 🔥"},
        {"almost UTF-8", "\xC3\xB6 \xF6", u"Ã¶ ö"},
        {"overlong form is no UTF-8", "\xC0\xAF", u"À¯"},
        // The first and last code point of each UTF-8 length and around the surrogates.
        {"U+0080, the lowest of two bytes", "a\xC2\x80", u"a\u0080"},
        {"U+007F in two bytes is overlong", "a\xC1\xBF", u"aÁ¿"},
        {"U+07FF, the highest of two bytes", "a\xDF\xBF", u"a\u07FF"},
        {"U+0800, the lowest of three bytes", "a\xE0\xA0\x80", u"a\u0800"},
        {"U+07FF in three bytes is overlong", "a\xE0\x9F\xBF", u"aàŸ¿"},
        {"U+D7FF, below the surrogates", "a\xED\x9F\xBF", u"a\uD7FF"},
        {"U+D800, the first surrogate", "a\xED\xA0\x80", u"aí\u00A0€"},
        {"U+DFFF, the last surrogate", "a\xED\xBF\xBF", u"aí¿¿"},
        {"U+E000, above the surrogates", "a\xEE\x80\x80", u"a\uE000"},
        {"U+FFFF, the highest of three bytes", "a\xEF\xBF\xBF", u"a\uFFFF"},
        {"U+10000, the lowest of four bytes", "a\xF0\x90\x80\x80", u"a\U00010000"},
        {"U+FFFF in four bytes is overlong", "a\xF0\x8F\xBF\xBF", u"að\u008F¿¿"},
        {"U+10FFFF, the highest", "a\xF4\x8F\xBF\xBF", u"a\U0010FFFF"},
        {"U+110000 is beyond", "a\xF4\x90\x80\x80", u"aô\u0090€€"},
        {"a surrogate after a byte order mark",
         "\xEF\xBB\xBF"
         "a\xED\xA0\x80",
         u"a\uFFFD\uFFFD\uFFFD"},
        {"Rich Text Format as it stands", "{\\rtf1\\ansi 1001 ECC 85\\par}",
         u"{\\rtf1\\ansi 1001 ECC 85\\par}"},
        {"lone LF", "1001 A\n1002 B\n", u"1001 A\r\n1002 B\r\n"},
        {"lone CR", "1001 A\r1002 B", u"1001 A\r\n1002 B"},
        {"lone CR at the end", "1001 A\r", u"1001 A\r\n"},
        {"lone CR at the end beyond the code page", "\xCE\xA9\r", u"Ω\r\n"},
        {"mixed line ends", "a\r\nb\nc\rd\n\re", u"a\r\nb\r\nc\r\nd\r\n\r\ne"},
        {"lone LF beyond the code page", "\xCE\xA9\n\xCE\xA9", u"Ω\r\nΩ"},
        {"empty", "", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardText cards = loaded(c.bytes);
        EXPECT_EQ(cards.text(), c.text);
        expectAgreement(cards);
    }
}

TEST(CardText, FindHonoursStartAndTerm) {
    CardText cards = loaded("1001 ECC 85\r\n1002 \xC4"
                            "CC 85\r\n");
    EXPECT_EQ(cards.find(u"ecc 85", 0), 5);
    EXPECT_EQ(cards.find(u"ecc 85", 6), -1);
    EXPECT_EQ(cards.find(u"äcc", 0), 18);
    EXPECT_EQ(cards.find(u"\r\n1002", 0), 11) << "across a line end";
    EXPECT_EQ(cards.find(u"1", cards.length()), -1);
    EXPECT_EQ(cards.find(u"1", cards.length() + 5), -1);
    EXPECT_EQ(cards.find(u"1001", -3), 0);
    EXPECT_EQ(cards.find(u"", 0), -1);
    EXPECT_EQ(cards.find(u"Ω", 0), -1) << "a character the text cannot hold";
}

TEST(CardText, FindInTextBeyondTheCodePage) {
    CardText cards = loaded("1001 \xC3\x84"
                            "CC \xCE\xA9\r\n1002 \xC3\xA4"
                            "cc \xCF\x89 \xC3\x9F");
    EXPECT_EQ(cards.find(u"äcc", 0), 5);
    EXPECT_EQ(cards.find(u"ÄCC", 6), 17);
    EXPECT_EQ(cards.find(u"Ω", 0), 9);
    EXPECT_EQ(cards.find(u"Ω", 10), -1) << "folding covers the code page's letters only";
    EXPECT_EQ(cards.find(u"ß", 0), 23);
    EXPECT_EQ(cards.find(u"", 0), -1);
    EXPECT_EQ(cards.lineFromChar(17), 1);
}

TEST(CardText, SecondLoadLeavesNothingOfTheFirst) {
    CardText cards = loaded("1001 ECC 85 / EF 80\r\n1002 EL 84\r\n1003 PL 504\r\n");
    ASSERT_EQ(cards.loadFile(writeTempFile("second.txt", "7 EZ 80")), LoadError::None);
    EXPECT_EQ(cards.text(), u"7 EZ 80");
    EXPECT_EQ(cards.find(u"ECC", 0), -1);
    EXPECT_EQ(cards.find(u"1", 0), -1);
    EXPECT_EQ(cards.charAt(8), std::nullopt);
    EXPECT_EQ(cards.lineFromChar(6), 0);
}

namespace {

// loadFile on a thread of its own, failing the test when it has not returned within five
// seconds; a load that waits in opening a FIFO is then set free by opening it for writing.
LoadError loadWithin(CardText& cards, const std::filesystem::path& path) {
    auto result = std::async(std::launch::async, [&] { return cards.loadFile(path); });
    if (result.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "loadFile blocked on " << path;
        close(open(path.c_str(), O_WRONLY | O_NONBLOCK));
    }
    return result.get();
}

std::filesystem::path makeFifo(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    EXPECT_EQ(mkfifo(path.c_str(), 0600), 0);
    return path;
}

// A listening Unix socket bound to path, open while the returned descriptor is.
int bindSocket(const std::filesystem::path& path) {
    std::filesystem::remove(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.native().copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 1), 0);
    return fd;
}

const char* const previousCards = "1001 ECC 85\r\n1002 EL 84";
const char16_t* const previousText = u"1001 ECC 85\r\n1002 EL 84";

} // namespace

// Whatever stands where the card data file should be: the load returns at once, and a failed
// one leaves the text as it was.
TEST(CardText, LoadFaults) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "CardText_LoadFaults_folder";
    std::filesystem::create_directories(folder);
    const auto fifo = makeFifo(folder / "fifo.txt");
    const auto socketPath = folder / "socket.txt";
    const int socketFd = bindSocket(socketPath);
    const auto plainFile = writeTempFile("plain.txt", "x");
    // Over 2^31 - 1 characters, but sparse: it takes no room on the disk.
    const auto huge = writeTempFile("huge.txt", "");
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 31);
    struct Case {
        const char* name;
        std::filesystem::path path;
        LoadError error;
        std::u16string text;
    };
    const Case cases[] = {
        {"missing", folder / "missing.txt", LoadError::CannotOpen, previousText},
        {"a folder", folder, LoadError::CannotOpen, previousText},
        {"a FIFO", fifo, LoadError::CannotOpen, previousText},
        {"a socket", socketPath, LoadError::CannotOpen, previousText},
        {"an endless device", "/dev/zero", LoadError::CannotOpen, previousText},
        // Root reads a file whatever its permissions; a path through a file opens for no one.
        {"unreadable: below a file", plainFile / "cards.txt", LoadError::CannotOpen, previousText},
        {"beyond 32-bit positions", huge, LoadError::TooLarge, previousText},
        {"empty", writeTempFile("empty.txt", ""), LoadError::None, u""},
        {"a NUL byte", writeTempFile("nul.txt", std::string_view("1001 A\0B\r\n", 10)),
         LoadError::None, std::u16string(u"1001 A\0B\r\n", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CardText cards = loaded(previousCards);
        EXPECT_EQ(loadWithin(cards, c.path), c.error);
        EXPECT_EQ(cards.text(), c.text);
        EXPECT_EQ(cards.find(u"el 84", 0), std::int32_t(c.text.find(u"EL 84")));
        expectAgreement(cards);
    }
    close(socketFd);
    std::filesystem::remove(huge);
}

// Memory refused while loading fails the load, with the text left whole, instead of throwing.
TEST(CardText, RefusedMemoryFailsTheLoad) {
    const auto path = writeTempFile("large.txt", std::string(64 << 20, 'x'));
    auto loadWithLittleMemory = [&] {
        CardText cards = loaded(previousCards);
        // Room for the little that the checks take, not for the file.
        const rlimit limit{(statusKilobytes("VmSize") + 16 * 1024) * 1024, RLIM_INFINITY};
        setrlimit(RLIMIT_AS, &limit);
        const bool kept =
            cards.loadFile(path) == LoadError::TooLarge && cards.text() == previousText;
        std::exit(kept ? 0 : 1);
    };
    EXPECT_EXIT(loadWithLittleMemory(), testing::ExitedWithCode(0), "");
    std::filesystem::remove(path);
}

// The highest memory in use while loading, over what was in use before: at most twice the file
// (where every line end is a lone LF, or the text is held in 16-bit characters, the text itself
// takes that), a line index of a few bytes per 4 KB of text, however many lines, and a little
// for the huge pages that the buffers round up to.
TEST(CardText, LoadingTakesTwiceTheFileAndTheLineIndexAtMost) {
    struct Case {
        const char* name;
        std::string line;
    };
    const Case cases[] = {
        {"CR LF", "1001 ECC 85 / EF 80\r\n"},
        {"lone LF", "1001 ECC 85 / EF 80\n"},
        {"nothing but LF", "\n"},
        {"UTF-8 within the code page", "1001 R\xC3\xB6hre \xE2\x82\xAC\r\n"},
        {"UTF-8 beyond the code page", "1001 ECC 85 / \xCE\xA9\r\n"},
    };
    constexpr std::size_t size = 20 << 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        while (bytes.size() + c.line.size() <= size)
            bytes += c.line;
        const auto path = writeTempFile("cards.txt", bytes);
        const std::size_t fileSize = bytes.size();
        bytes = std::string();
        CardText cards;
        LoadError result = LoadError::None;
        const std::size_t peak = peakMemoryRise([&] { result = cards.loadFile(path); });
        ASSERT_EQ(result, LoadError::None);
        EXPECT_LE(peak, 2 * fileSize + fileSize / 16 + (6 << 20)) << "file " << fileSize;
        std::filesystem::remove(path);
    }
}

TEST(CardText, RandomBytesAreCardData) {
    std::mt19937 random(20240611);
    std::string bytes(1 << 16, '\0');
    for (auto& b : bytes)
        b = char(random() % 256);
    CardText cards = loaded(bytes);
    expectAgreement(cards);
    // Any piece of the text is found, at its place or at an earlier equal one.
    const std::u16string text = cards.text();
    for (std::int32_t at : {0, 1000, 40000, cards.length() - 7}) {
        auto piece = std::u16string_view(text).substr(std::size_t(at), 7);
        auto found = cards.find(piece, 0);
        ASSERT_GE(found, 0);
        EXPECT_LE(found, at);
        EXPECT_EQ(cards.find(piece, at), at);
    }
}

// The first byte beyond ASCII at every place within two 64-byte blocks, which are tested whole,
// and the bytes after them: UTF-8 is recognised wherever its first such byte sits.
TEST(CardText, RecognisesUtf8WhereverItsFirstHighByteSits) {
    for (std::size_t at = 0; at < 150; ++at) {
        CardText cards = loaded(std::string(at, 'a') + "\xC3\xB6" + std::string(16, 'b'));
        EXPECT_EQ(cards.text(), std::u16string(at, u'a') + u"ö" + std::u16string(16, u'b'))
            << "at " << at;
    }
}

namespace {

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// A process that sleeps with the given environment, which the system shows as
// /proc/<pid>/environ; killed when this ends.
class SleepingProcess {
  public:
    explicit SleepingProcess(const std::vector<std::string>& environment) {
        std::vector<char*> envp;
        for (const std::string& variable : environment)
            envp.push_back(const_cast<char*>(variable.c_str()));
        envp.push_back(nullptr);
        char sleep[] = "sleep", seconds[] = "60";
        char* argv[] = {sleep, seconds, nullptr};
        EXPECT_EQ(posix_spawnp(&m_pid, "sleep", nullptr, nullptr, argv, envp.data()), 0);
        // posix_spawn returns as the program replaces the child, a moment before the system
        // shows its environment.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (fileBytes("/proc/" + std::to_string(m_pid) + "/environ").empty() &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }
    ~SleepingProcess() {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
    pid_t pid() const { return m_pid; }

  private:
    pid_t m_pid = -1;
};

} // namespace

// Files of /proc (and of some FUSE file systems) report size 0 although they have content: they
// are read to their end, however many reads that takes.
TEST(CardText, ReadsAFileThatReportsNoSizeToItsEnd) {
    std::vector<std::string> environment;
    std::string environ;
    for (char name = 'A'; name < 'A' + 12; ++name) {
        environment.push_back(name + ("=" + std::string(100'000, name)));
        environ += environment.back() + '\0';
    }
    SleepingProcess process(environment);
    const auto environPath = "/proc/" + std::to_string(process.pid()) + "/environ";
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::string bytes;
    };
    const Case cases[] = {
        {"/proc/version", "/proc/version", fileBytes("/proc/version")},
        {"an environment of 1.2 MB", environPath, environ},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat status;
        ASSERT_EQ(stat(c.path.c_str(), &status), 0);
        ASSERT_TRUE(S_ISREG(status.st_mode));
        ASSERT_EQ(status.st_size, 0);
        ASSERT_FALSE(c.bytes.empty());
        CardText cards = loaded(previousCards);
        ASSERT_EQ(cards.loadFile(c.path), LoadError::None);
        const std::string text = withCrLf(c.bytes);
        EXPECT_EQ(cards.text(), std::u16string(text.begin(), text.end()));
        expectAgreement(cards);
    }
}

// The byte order mark of a file that reports no size is read as that of any other file: the text
// is the same as from a regular file of the same bytes. An environment holds no NUL, so the
// bytes go in as the strings between them; it ends with one, a lone last byte for big-endian.
TEST(CardText, Utf16ThatReportsNoSizeIsReadByItsMark) {
    const std::u16string cards = u"1001 ECC 85 / EF 80\r\n1002 Röhre\r\n";
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        std::string bytes = big ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t c : cards) {
            const char low = char(c & 0xFF), high = char(c >> 8);
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        if (bytes.back() != '\0')
            bytes += '\0';
        std::vector<std::string> environment;
        std::string::size_type from = 0;
        for (std::string::size_type nul; (nul = bytes.find('\0', from)) != std::string::npos;
             from = nul + 1)
            environment.push_back(bytes.substr(from, nul - from));
        SleepingProcess process(environment);
        const auto environPath = "/proc/" + std::to_string(process.pid()) + "/environ";
        ASSERT_EQ(fileBytes(environPath), bytes);

        CardText unsized = loaded(previousCards);
        ASSERT_EQ(unsized.loadFile(environPath), LoadError::None);
        EXPECT_EQ(unsized.text(), loaded(bytes).text());
        EXPECT_TRUE(unsized.text().starts_with(cards));
        expectAgreement(unsized);
    }
}
