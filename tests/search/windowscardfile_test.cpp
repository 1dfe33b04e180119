// What Windows puts where the card data file should be, and the paths of an existing
// installation, in Windows form with letters beyond ASCII.

#include "search/cardtext.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <windows.h>

#include <gtest/gtest.h>

#include "tests/search/loadedcards.h"
#include "tests/search/tempfile.h"

namespace {

// A file held open by another program for as long as this lives, sharing only what share
// allows.
class OpenElsewhere {
  public:
    OpenElsewhere(const std::filesystem::path& path, DWORD share)
        : m_handle(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        EXPECT_NE(m_handle, INVALID_HANDLE_VALUE);
    }
    ~OpenElsewhere() { CloseHandle(m_handle); }
    OpenElsewhere(const OpenElsewhere&) = delete;
    OpenElsewhere& operator=(const OpenElsewhere&) = delete;

  private:
    HANDLE m_handle;
};

} // namespace

// Whatever stands where the card data file should be: a failed load leaves the text as it was.
TEST(WindowsCardFile, LoadFaults) {
    const auto folder = std::filesystem::path(testing::TempDir()) / "WindowsCardFile_folder";
    std::filesystem::create_directories(folder);
    // Over 2^31 - 1 characters.
    const auto huge = writeTempFile("huge.txt", "");
    std::filesystem::resize_file(huge, std::uintmax_t(1) << 31);
    const LoadCase cases[] = {
        {"missing", folder / "missing.txt", LoadError::CannotOpen, previousText},
        {"a folder", folder, LoadError::CannotOpen, previousText},
        {"the NUL device", L"\\\\.\\NUL", LoadError::CannotOpen, previousText},
        {"beyond 32-bit positions", huge, LoadError::TooLarge, previousText},
        {"empty", writeTempFile("empty.txt", ""), LoadError::None, u""},
    };
    for (const auto& c : cases)
        expectLoad(c, [](CardText& cards, const std::filesystem::path& path) {
            return cards.loadFile(path);
        });
    std::filesystem::remove(huge);
}

// An editor that keeps the file open for writing and lets others read it: the card text reads
// it, sharing the writing. One that shares nothing keeps it out.
TEST(WindowsCardFile, AFileThatAnotherProgramHoldsOpen) {
    const auto path = writeTempFile("held.txt", "1001 ECC 85\r\n");
    {
        OpenElsewhere editor(path, FILE_SHARE_READ);
        CardText cards;
        EXPECT_EQ(cards.loadFile(path), LoadError::None);
        EXPECT_EQ(cards.text(), u"1001 ECC 85\r\n");
    }
    OpenElsewhere locked(path, 0);
    CardText cards = loaded(previousCards);
    EXPECT_EQ(cards.loadFile(path), LoadError::CannotOpen);
    EXPECT_EQ(cards.text(), previousText);
}

// A path as the settings file of an existing installation holds it: drive, backslashes and an
// umlaut, here below the temporary folder.
TEST(WindowsCardFile, APathInWindowsFormWithAnUmlaut) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / std::filesystem::path(u"R\u00F6hren");
    std::filesystem::create_directories(folder);
    const std::u16string path = (folder / "karten.txt").u16string();
    ASSERT_EQ(path.substr(1, 2), u":\\");
    std::ofstream(std::filesystem::path(path), std::ios::binary) << "1001 ECC 85\r\n";
    CardText cards;
    EXPECT_EQ(cards.loadFile(std::filesystem::path(path)), LoadError::None);
    EXPECT_EQ(cards.text(), u"1001 ECC 85\r\n");
    std::filesystem::remove_all(folder);
}
