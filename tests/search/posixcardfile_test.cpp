// What only a POSIX system puts where the card data file should be: FIFOs, sockets, devices and
// files that report no size; and the memory that loading takes, as the system counts it.

#include "search/cardtext.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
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

#include "tests/processmemory.h"
#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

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
    const LoadCase cases[] = {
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
    for (const auto& c : cases)
        expectLoad(c, loadWithin);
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
