#include "settings/settingsfile.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/settings/filebytes.h"
#include "tests/settings/tempfolder.h"

namespace {

const std::u16string cardDataPath = u"C:\\R\u00F6hren\\karten.txt";
const std::u16string picturePath = u"C:\\R\u00F6hren\\17.jpg";
const std::string record1 =
    fromHex("14 00 43 3A 5C 52 F6 68 72 65 6E 5C 6B 61 72 74 65 6E 2E 74 78 74");
const std::string record2 = fromHex("10 00 43 3A 5C 52 F6 68 72 65 6E 5C 31 37 2E 6A 70 67");

// The worked example with the bytes of no meaning filled with fill, length bytes long.
std::string exampleFile(char fill, std::size_t length, std::string_view option = "\xFF\xFF") {
    std::string bytes(length, fill);
    bytes.replace(0, record1.size(), record1);
    bytes.replace(128, record2.size(), record2);
    bytes.replace(256, 2, option);
    return bytes;
}

struct Settings {
    TempFolder settingsFolder;
    TempFolder fallback;
    SettingsFile file{settingsFolder.path(), fallback.path()};
    std::filesystem::path cfg() const { return settingsFolder.path() / "Zendolaris.cfg"; }
};

TEST(SettingsFileLayout, WorkedExampleIsWrittenByteForByte) {
    Settings s;
    EXPECT_EQ(s.file.storeCardDataPath(cardDataPath), WriteResult::Done);
    EXPECT_EQ(s.file.storeLastPicture(picturePath), WriteResult::Done);
    EXPECT_EQ(s.file.storeSpacesOption(true), WriteResult::Done);

    // Nothing is written behind a record's data; the skipped bytes are zero.
    EXPECT_EQ(readBytes(s.cfg()), exampleFile('\0', 258));
    auto startup = s.file.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->cardDataPath, cardDataPath);
    EXPECT_TRUE(startup->spacesOption);
    EXPECT_EQ(s.file.readLastPicture(), picturePath);

    EXPECT_EQ(s.file.storeSpacesOption(false), WriteResult::Done);
    EXPECT_EQ(readBytes(s.cfg()), exampleFile('\0', 258, std::string_view("\0\0", 2)));
    EXPECT_FALSE(s.file.startupRead()->spacesOption);
}

TEST(SettingsFileLayout, WorkedExampleIsReadWhateverTheBytesOfNoMeaningHold) {
    for (std::size_t length : {258u, 384u, 500u}) {
        Settings s;
        writeBytes(s.cfg(), exampleFile('\xAA', length));
        auto startup = s.file.startupRead();
        ASSERT_TRUE(startup) << length;
        EXPECT_EQ(startup->cardDataPath, cardDataPath) << length;
        EXPECT_TRUE(startup->spacesOption) << length;
        EXPECT_EQ(s.file.readLastPicture(), picturePath) << length;
    }
}

TEST(SettingsFileLayout, FirstAccessCreatesAnEmptyFileThatReadsEmpty) {
    Settings viaStartup;
    auto startup = viaStartup.file.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->cardDataPath, u"");
    EXPECT_FALSE(startup->spacesOption);
    ASSERT_TRUE(std::filesystem::is_regular_file(viaStartup.cfg()));
    EXPECT_EQ(std::filesystem::file_size(viaStartup.cfg()), 0u);

    Settings viaViewer;
    EXPECT_EQ(viaViewer.file.readLastPicture(), u"");
    ASSERT_TRUE(std::filesystem::is_regular_file(viaViewer.cfg()));
    EXPECT_EQ(std::filesystem::file_size(viaViewer.cfg()), 0u);
}

TEST(SettingsFileLayout, SpacesOptionIntoAnEmptyFile) {
    struct Case {
        const char* name;
        bool on;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"on", true, "\xFF\xFF"},
        {"off", false, std::string(2, '\0')},
    };
    for (const auto& c : cases) {
        Settings s;
        EXPECT_EQ(s.file.storeSpacesOption(c.on), WriteResult::Done) << c.name;
        EXPECT_EQ(readBytes(s.cfg()), std::string(256, '\0') + c.bytes) << c.name;
        EXPECT_EQ(s.file.startupRead()->cardDataPath, u"") << c.name;
        EXPECT_EQ(s.file.readLastPicture(), u"") << c.name;
    }
}

TEST(SettingsFileRecords, TextsThatFitAreStoredAndReadBack) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string bytes; // length and text as stored
    };
    const std::vector<Case> cases = {
        {"empty", u"", std::string(2, '\0')},
        {"126 characters", std::u16string(125, u'a') + u"\u00F6",
         "\x7E" + std::string(1, '\0') + std::string(125, 'a') + "\xF6"},
        {"euro sign and an undefined byte", u"\u20AC\u0081", fromHex("02 00 80 81")},
    };
    for (const auto& c : cases) {
        Settings s;
        EXPECT_EQ(s.file.storeCardDataPath(c.text), WriteResult::Done) << c.name;
        EXPECT_EQ(s.file.storeLastPicture(c.text), WriteResult::Done) << c.name;
        EXPECT_EQ(s.file.startupRead()->cardDataPath, c.text) << c.name;
        EXPECT_EQ(s.file.readLastPicture(), c.text) << c.name;
        std::string file = readBytes(s.cfg());
        EXPECT_EQ(file.substr(0, c.bytes.size()), c.bytes) << c.name;
        EXPECT_EQ(file.substr(128), c.bytes) << c.name;
    }
}

TEST(SettingsFileRecords, TextsThatDoNotFitFailAndLeaveTheFileAsItWas) {
    struct Case {
        const char* name;
        std::u16string text;
    };
    const std::vector<Case> cases = {
        {"127 characters", std::u16string(127, u'a')},
        {"far too long", std::u16string(1000, u'a')},
        {"a letter outside the code page", u"C:\\\u03A9.txt"},
        {"a surrogate pair", u"C:\\\U0001F600.jpg"},
    };
    for (const auto& c : cases) {
        Settings s;
        const std::string before = exampleFile('\xAA', 384);
        writeBytes(s.cfg(), before);
        EXPECT_EQ(s.file.storeCardDataPath(c.text), WriteResult::RecordLength) << c.name;
        EXPECT_EQ(s.file.storeLastPicture(c.text), WriteResult::RecordLength) << c.name;
        EXPECT_EQ(readBytes(s.cfg()), before) << c.name;
        EXPECT_EQ(s.file.startupRead()->cardDataPath, cardDataPath) << c.name;
    }
}

TEST(SettingsFileRecords, ShorterTextOverLongerReadsAsTheShorter) {
    Settings s;
    ASSERT_EQ(s.file.storeCardDataPath(cardDataPath), WriteResult::Done);
    ASSERT_EQ(s.file.storeCardDataPath(u"D:\\a.txt"), WriteResult::Done);
    EXPECT_EQ(s.file.startupRead()->cardDataPath, u"D:\\a.txt");
    // The rest of the longer text stays behind the new one; readers ignore it.
    EXPECT_EQ(readBytes(s.cfg()), fromHex("08 00") + "D:\\a.txt" + record1.substr(10));
}

TEST(SettingsFileRecords, EachWriteChangesOnlyItsOwnRecordsBytes) {
    struct Case {
        const char* name;
        WriteResult (*write)(SettingsFile&);
        std::size_t start;
        std::string data;
    };
    const std::vector<Case> cases = {
        {"card data path", [](SettingsFile& f) { return f.storeCardDataPath(u"D:\\x.txt"); }, 0,
         fromHex("08 00") + "D:\\x.txt"},
        {"last picture", [](SettingsFile& f) { return f.storeLastPicture(u"\u00E4"); }, 128,
         fromHex("01 00 E4")},
        {"empty last picture", [](SettingsFile& f) { return f.storeLastPicture(u""); }, 128,
         fromHex("00 00")},
        {"option off", [](SettingsFile& f) { return f.storeSpacesOption(false); }, 256,
         fromHex("00 00")},
    };
    for (const auto& c : cases) {
        Settings s;
        // A record 4 that this program does not know must survive as well.
        std::string expected = exampleFile('\xAA', 450);
        writeBytes(s.cfg(), expected);
        EXPECT_EQ(c.write(s.file), WriteResult::Done) << c.name;
        expected.replace(c.start, c.data.size(), c.data);
        EXPECT_EQ(readBytes(s.cfg()), expected) << c.name;
    }
}

TEST(SettingsFileRecords, DamagedFilesReadAsEmptyTextAndOff) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u16string cardDataPath;
        bool spacesOption;
        std::u16string lastPicture;
    };
    std::string longLength = fromHex("7F 00") + std::string(127, 'a');
    std::string hugeLength = fromHex("FF FF") + std::string(200, 'a');
    std::string cutText = fromHex("14 00 43 3A 5C 52");
    std::string cutOption = exampleFile('\0', 258).substr(0, 257);
    std::string optionOne = exampleFile('\0', 258, fromHex("01 00"));
    std::string optionMin = exampleFile('\0', 258, fromHex("00 80"));
    std::string pictureCut = record1 + std::string(128 - record1.size(), '\0') + fromHex("10");
    const std::vector<Case> cases = {
        {"one byte file", "\x05", u"", false, u""},
        {"length 127", longLength, u"", false, u""},
        {"length FFFF", hugeLength, u"", false, u""},
        {"text runs past the end", cutText, u"", false, u""},
        {"record 2 cut inside its length", pictureCut, cardDataPath, false, u""},
        {"record 3 cut to one byte", cutOption, cardDataPath, false, picturePath},
        {"record 3 holds 1", optionOne, cardDataPath, true, picturePath},
        {"record 3 holds -32768", optionMin, cardDataPath, true, picturePath},
    };
    for (const auto& c : cases) {
        Settings s;
        writeBytes(s.cfg(), c.bytes);
        auto startup = s.file.startupRead();
        ASSERT_TRUE(startup) << c.name;
        EXPECT_EQ(startup->cardDataPath, c.cardDataPath) << c.name;
        EXPECT_EQ(startup->spacesOption, c.spacesOption) << c.name;
        EXPECT_EQ(s.file.readLastPicture(), c.lastPicture) << c.name;
        EXPECT_EQ(readBytes(s.cfg()), c.bytes) << c.name;
    }
}

TEST(SettingsFileRecords, WritingIntoADamagedFileRepairsOnlyThatRecord) {
    Settings s;
    // The lone byte and the zeros after it make a length of 200: still a damaged record 1.
    writeBytes(s.cfg(), "\xC8");
    ASSERT_EQ(s.file.storeLastPicture(picturePath), WriteResult::Done);
    EXPECT_EQ(readBytes(s.cfg()), "\xC8" + std::string(127, '\0') + record2);
    EXPECT_EQ(s.file.readLastPicture(), picturePath);
    EXPECT_EQ(s.file.startupRead()->cardDataPath, u"");
}

} // namespace
