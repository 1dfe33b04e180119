// A card data file on a disk that fails part way: its reads from a given offset on end with EIO,
// as over a bad sector. This test program brings its own pread, which the linker takes before
// the C library's, so the card text's reads meet the error without any hook in its code.

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "search/cardtext.h"
#include "search/fileparts.h"
#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

namespace {

// The file whose reads fail, by device and inode, and from where; none while inode is 0.
std::atomic<dev_t> faultyDevice{0};
std::atomic<ino_t> faultyInode{0};
std::atomic<off_t> faultFrom{0};
std::atomic<int> failedReads{0};

bool readFails(int fd, std::size_t size, off_t offset) {
    struct stat status;
    return faultyInode != 0 && offset + off_t(size) > faultFrom && fstat(fd, &status) == 0 &&
           status.st_ino == faultyInode && status.st_dev == faultyDevice;
}

ssize_t faultyPread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (readFails(fd, size, offset)) {
        ++failedReads;
        errno = EIO;
        return -1;
    }
    return syscall(SYS_pread64, fd, buffer, size, offset);
}

} // namespace

extern "C" ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) {
    return faultyPread(fd, buffer, size, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, std::size_t size, off64_t offset) {
    return faultyPread(fd, buffer, size, offset);
}

namespace {

// Reads of path from offset on fail while this lives.
class ReadError {
  public:
    ReadError(const std::filesystem::path& path, off_t from) {
        struct stat status;
        EXPECT_EQ(stat(path.c_str(), &status), 0);
        failedReads = 0;
        faultFrom = from;
        faultyDevice = status.st_dev;
        faultyInode = status.st_ino;
    }
    ~ReadError() { faultyInode = 0; }
};

} // namespace

// Whatever was read before the error, the load fails as unreadable and the text stays as it was:
// an error is no end of the file.
TEST(CardText, AReadErrorPartWayFailsTheLoadAndKeepsTheText) {
    constexpr std::size_t large = 18 << 20;
    struct Case {
        const char* name;
        std::size_t size;
        off_t from;
    };
    const Case cases[] = {
        {"one part, after its first piece", 1 << 20, off_t(readPiece)},
        {"four parts, in each after the first piece", large, off_t(readPiece)},
        {"four parts, in the last only", large, off_t(fileParts(large).back().start + readPiece)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes;
        while (bytes.size() < c.size)
            bytes += "1001 ECC 85 / EF 80\r\n";
        bytes.resize(c.size);
        const auto path = writeTempFile("large.txt", bytes);
        CardText cards = loaded(previousCards);
        {
            ReadError error(path, c.from);
            EXPECT_EQ(cards.loadFile(path), LoadError::CannotRead);
            EXPECT_GT(failedReads, 0);
        }
        EXPECT_EQ(cards.text(), previousText);
        expectAgreement(cards);
        // The same file without the error loads whole.
        ASSERT_EQ(cards.loadFile(path), LoadError::None);
        EXPECT_EQ(std::size_t(cards.length()), c.size);
        std::filesystem::remove(path);
    }
}
