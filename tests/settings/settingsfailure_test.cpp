#include "settings/settingsfile.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "tests/settings/faultyfilecalls.h"
#include "tests/settings/filebytes.h"
#include "tests/settings/scratchmount.h"
#include "tests/settings/tempfolder.h"

namespace {

using Faults = FaultyFileCalls::Faults;

// A Unix socket's file at file, with nothing listening on it.
void makeSocket(const std::filesystem::path& file) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    file.string().copy(address.sun_path, sizeof address.sun_path - 1);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::close(fd);
}

const std::string oldFile = fromHex("05 00") + "C:\\db" + std::string(121, 'x') + fromHex("03 00") +
                            "pic" + std::string(123, 'y') + fromHex("FF FF");

// Every write access of the program, each with the bytes it puts at its record.
struct Store {
    const char* name;
    std::function<WriteResult(SettingsFile&)> write;
    std::size_t start;
    std::string data;
};
const std::vector<Store> stores = {
    {"card data path", [](SettingsFile& f) { return f.storeCardDataPath(u"D:\\neu.txt"); }, 0,
     fromHex("0A 00") + "D:\\neu.txt"},
    {"last picture", [](SettingsFile& f) { return f.storeLastPicture(u"17.jpg"); }, 128,
     fromHex("06 00") + "17.jpg"},
    {"spaces option", [](SettingsFile& f) { return f.storeSpacesOption(false); }, 256,
     fromHex("00 00")},
};

std::string withRecord(std::string bytes, const Store& store) {
    // Skipped records are zero.
    if (bytes.size() < store.start)
        bytes.resize(store.start, '\0');
    return bytes.replace(store.start, store.data.size(), store.data);
}

TEST(SettingsFileDisk, AFailingStepOfAWriteReportsItAndKeepsTheOldFile) {
    struct Case {
        const char* name;
        Faults faults;
    };
    const std::vector<Case> cases = {
        {"write fails (disk full)", {.writeFails = true}},
        {"fsync fails", {.fsyncFails = true}},
        {"close fails", {.closeFails = true}},
        {"rename fails", {.renameFails = true}},
        {"file cannot be read", {.readFails = true}},
        {"no temporary file and the write fails", {.noTemporaryFile = true, .writeFails = true}},
    };
    for (const auto& c : cases) {
        for (const auto& store : stores) {
            TempFolder settingsFolder;
            TempFolder fallback;
            writeBytes(settingsFolder.path() / "Zendolaris.cfg", oldFile);
            FaultyFileCalls calls(c.faults);
            SettingsFile settings(settingsFolder.path(), fallback.path(), calls);

            EXPECT_EQ(store.write(settings), WriteResult::IoFailure)
                << c.name << ", " << store.name;
            EXPECT_EQ(readBytes(settingsFolder.path() / "Zendolaris.cfg"), oldFile)
                << c.name << ", " << store.name;
            EXPECT_EQ(folderListing(settingsFolder.path()), "Zendolaris.cfg ")
                << c.name << ", " << store.name << ": no temporary file is left behind";
            EXPECT_EQ(calls.openCount(), 0u) << c.name << ", " << store.name;
        }
    }
}

TEST(SettingsFileDisk, FailingReadsReportNothing) {
    TempFolder settingsFolder;
    TempFolder fallback;
    writeBytes(settingsFolder.path() / "Zendolaris.cfg", oldFile);
    FaultyFileCalls calls({.readFails = true});
    SettingsFile settings(settingsFolder.path(), fallback.path(), calls);
    EXPECT_EQ(settings.startupRead(), std::nullopt);
    EXPECT_EQ(settings.readLastPicture(), std::nullopt);
    EXPECT_EQ(calls.openCount(), 0u);
}

TEST(SettingsFileDisk, WithoutATemporaryFileOnlyTheRecordIsWrittenInPlace) {
    for (const auto& store : stores) {
        TempFolder settingsFolder;
        TempFolder fallback;
        const auto cfg = settingsFolder.path() / "Zendolaris.cfg";
        // Bytes beyond the known records must survive too.
        writeBytes(cfg, oldFile + "tail");
        FaultyFileCalls calls({.noTemporaryFile = true});
        SettingsFile settings(settingsFolder.path(), fallback.path(), calls);

        EXPECT_EQ(store.write(settings), WriteResult::Done) << store.name;
        EXPECT_EQ(readBytes(cfg), withRecord(oldFile + "tail", store)) << store.name;
        EXPECT_EQ(calls.openCount(), 0u) << store.name;
    }
}

TEST(SettingsFileDisk, WithoutATemporaryFileAFileIsGrownWithZeros) {
    TempFolder settingsFolder;
    TempFolder fallback;
    FaultyFileCalls calls({.noTemporaryFile = true});
    SettingsFile settings(settingsFolder.path(), fallback.path(), calls);
    EXPECT_EQ(settings.storeSpacesOption(true), WriteResult::Done);
    EXPECT_EQ(readBytes(settingsFolder.path() / "Zendolaris.cfg"),
              std::string(256, '\0') + "\xFF\xFF");
}

TEST(SettingsFileDisk, WithoutATemporaryFileAFailingSyncOrCloseIsReported) {
    for (Faults faults : {Faults{.noTemporaryFile = true, .fsyncFails = true},
                          Faults{.noTemporaryFile = true, .closeFails = true}}) {
        TempFolder settingsFolder;
        TempFolder fallback;
        FaultyFileCalls calls(faults);
        SettingsFile settings(settingsFolder.path(), fallback.path(), calls);
        EXPECT_EQ(settings.storeLastPicture(u"a.jpg"), WriteResult::IoFailure);
        EXPECT_EQ(calls.openCount(), 0u);
    }
}

TEST(SettingsFileDisk, EveryAccessClosesTheFileAlsoOnFailure) {
    TempFolder settingsFolder;
    TempFolder fallback;
    FaultyFileCalls calls({});
    SettingsFile settings(settingsFolder.path(), fallback.path(), calls);
    const std::vector<std::pair<const char*, std::function<bool()>>> accesses = {
        {"startup read", [&] { return settings.startupRead().has_value(); }},
        {"read last picture", [&] { return settings.readLastPicture().has_value(); }},
        {"store card data path",
         [&] { return settings.storeCardDataPath(u"a.txt") == WriteResult::Done; }},
        {"store last picture",
         [&] { return settings.storeLastPicture(u"b.jpg") == WriteResult::Done; }},
        {"store spaces option",
         [&] { return settings.storeSpacesOption(true) == WriteResult::Done; }},
        {"text too long",
         [&] {
             return settings.storeCardDataPath(std::u16string(127, u'a')) ==
                    WriteResult::RecordLength;
         }},
    };
    for (const auto& [name, access] : accesses) {
        EXPECT_TRUE(access()) << name;
        EXPECT_EQ(calls.openCount(), 0u) << name;
    }
}

TEST(SettingsFileDisk, ReplacingTheFileKeepsItsPermissions) {
    TempFolder settingsFolder;
    TempFolder fallback;
    const auto cfg = settingsFolder.path() / "Zendolaris.cfg";
    writeBytes(cfg, oldFile);
    ASSERT_EQ(::chmod(cfg.c_str(), 0640), 0);
    SettingsFile settings(settingsFolder.path(), fallback.path());
    ASSERT_EQ(settings.storeSpacesOption(false), WriteResult::Done);
    struct stat after {};
    ASSERT_EQ(::stat(cfg.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folderListing(settingsFolder.path()), "Zendolaris.cfg ");
}

// The folders of one fault case, and the mount that a case may make.
struct Disk {
    Disk() { std::filesystem::create_directory(settingsFolder); }
    std::filesystem::path cfg() const { return settingsFolder / "Zendolaris.cfg"; }

    TempFolder base;
    std::filesystem::path settingsFolder = base.path() / "settings";
    std::filesystem::path fallback = base.path() / "config";
    std::optional<ScratchMount> mount;
};

// Writes into file until the disk holds no more.
void fillDisk(const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    const std::string block(4096, 'f');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
    }
}

// oldFile with the first record's length replaced; its text is what follows.
std::string withLength(std::uint16_t length) {
    return std::string{char(length & 0xFF), char(length >> 8)} + oldFile.substr(2);
}

TEST(SettingsFileFaults, NoFaultBlocksCrashesOrLosesASetting) {
    using Startup = std::optional<std::pair<std::u16string, bool>>;
    struct Case {
        const char* name;
        // Makes the fault on the disk, and returns what the file calls add to it.
        std::function<Faults(Disk&)> make;
        Startup startup; // nothing where the start-up read fails
        std::u16string picture;
        WriteResult stored;
        std::optional<std::u16string> lastPicture; // read after the store
        // What the disk holds afterwards.
        std::function<void(const Disk&)> after;
    };
    const Store& picture = stores[1];
    auto holds = [](std::string bytes) {
        return [bytes](const Disk& d) { EXPECT_EQ(readBytes(d.cfg()), bytes); };
    };
    // A file of bytes, which the store changes in record 2 alone.
    auto fileOf = [&](const char* name, std::string bytes, Startup startup, Faults faults = {}) {
        return Case{name,
                    [bytes, faults](Disk& d) {
                        writeBytes(d.cfg(), bytes);
                        return faults;
                    },
                    startup,
                    u"17.jpg",
                    WriteResult::Done,
                    u"17.jpg",
                    holds(withRecord(bytes, picture))};
    };
    constexpr std::uintmax_t terabyte = std::uintmax_t(1) << 40;
    const std::vector<Case> cases = {
        {"a link to a file in another folder",
         [](Disk& d) {
             const auto target = d.base.path() / "elsewhere" / "settings.cfg";
             std::filesystem::create_directory(target.parent_path());
             writeBytes(target, oldFile);
             ::chmod(target.c_str(), 0640);
             ::chown(target.c_str(), 4321, 4322);
             std::filesystem::create_symlink("../elsewhere/settings.cfg", d.cfg());
             return Faults{};
         },
         Startup({u"C:\\db", true}), u"17.jpg", WriteResult::Done, u"17.jpg",
         [&](const Disk& d) {
             const auto target = d.base.path() / "elsewhere" / "settings.cfg";
             EXPECT_TRUE(std::filesystem::is_symlink(d.cfg()));
             EXPECT_EQ(std::filesystem::read_symlink(d.cfg()), "../elsewhere/settings.cfg");
             EXPECT_EQ(readBytes(target), withRecord(oldFile, picture));
             struct stat info {};
             ASSERT_EQ(::stat(target.c_str(), &info), 0);
             EXPECT_EQ(info.st_mode & 07777, 0640u);
             EXPECT_EQ(info.st_uid, 4321u);
             EXPECT_EQ(info.st_gid, 4322u);
             EXPECT_EQ(folderListing(target.parent_path()), "settings.cfg ");
         }},
        {"a dangling link",
         [](Disk& d) {
             std::filesystem::create_symlink("new.cfg", d.cfg());
             return Faults{};
         },
         Startup({u"", false}), u"17.jpg", WriteResult::Done, u"17.jpg",
         [&](const Disk& d) {
             EXPECT_TRUE(std::filesystem::is_symlink(d.cfg()));
             EXPECT_EQ(readBytes(d.settingsFolder / "new.cfg"), withRecord("", picture));
         }},
        {"neither folder can hold a file",
         [](Disk& d) {
             writeBytes(d.base.path() / "plain", "x");
             d.settingsFolder = d.base.path() / "plain" / "settings";
             d.fallback = d.base.path() / "plain" / "config";
             return Faults{};
         },
         std::nullopt, u"17.jpg", WriteResult::IoFailure, std::nullopt,
         [](const Disk& d) { EXPECT_EQ(readBytes(d.base.path() / "plain"), "x"); }},
        {"the disk is full",
         [](Disk& d) {
             d.mount.emplace(d.settingsFolder, std::size_t(64 * 1024));
             writeBytes(d.cfg(), oldFile);
             if (!d.mount->mounted())
                 return Faults{.writeFails = true};
             fillDisk(d.settingsFolder / "filler");
             return Faults{};
         },
         Startup({u"C:\\db", true}), u"17.jpg", WriteResult::IoFailure, u"pic", holds(oldFile)},
        fileOf("cut off inside record 1", fromHex("14 00 43 3A 5C 52"), Startup({u"", false})),
        fileOf("cut off inside record 2", oldFile.substr(0, 131), Startup({u"C:\\db", false})),
        fileOf("cut off inside record 3", oldFile.substr(0, 257), Startup({u"C:\\db", false})),
        fileOf("L of 127", withLength(127), Startup({u"", true})),
        fileOf("L of 200", withLength(200), Startup({u"", true})),
        fileOf("L of 65535", withLength(65535), Startup({u"", true})),
        {"a path with a character that Windows-1252 lacks",
         [](Disk& d) {
             writeBytes(d.cfg(), oldFile);
             return Faults{};
         },
         Startup({u"C:\\db", true}), u"C:\\\u0141\u00F3d\u017A.jpg", WriteResult::RecordLength,
         u"pic", holds(oldFile)},
        fileOf("every call that can wait is interrupted once", oldFile, Startup({u"C:\\db", true}),
               {.interrupted = true}),
        {"a sparse file of a terabyte",
         [&](Disk& d) {
             writeBytes(d.cfg(), oldFile);
             std::filesystem::resize_file(d.cfg(), terabyte);
             return Faults{};
         },
         Startup({u"C:\\db", true}), u"17.jpg", WriteResult::Done, u"17.jpg",
         [&](const Disk& d) {
             EXPECT_EQ(std::filesystem::file_size(d.cfg()), terabyte);
             EXPECT_EQ(readBytes(d.cfg(), 512),
                       withRecord(oldFile, picture) + std::string(254, '\0'));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Disk disk;
        FaultyFileCalls calls(c.make(disk));
        SettingsFile settings(disk.settingsFolder, disk.fallback, calls);

        const auto startup = settings.startupRead();
        EXPECT_EQ(startup ? Startup({startup->cardDataPath, startup->spacesOption}) : std::nullopt,
                  c.startup);
        EXPECT_EQ(settings.storeLastPicture(c.picture), c.stored);
        EXPECT_EQ(settings.readLastPicture(), c.lastPicture);
        c.after(disk);
        EXPECT_EQ(calls.openCount(), 0u);
        if (std::filesystem::is_directory(disk.settingsFolder)) {
            EXPECT_EQ(folderListing(disk.settingsFolder).find(".cfg."), std::string::npos)
                << "no temporary file is left behind";
        }
    }
}

// Settings folders in which no settings file can be opened for writing.
struct UnusableSettingsFolder {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& base)> make;
};
const std::vector<UnusableSettingsFolder> unusableSettingsFolders = {
    {"missing folder", [](const auto& base) { return base / "gone"; }},
    {"a file where the folder should be",
     [](const auto& base) {
         writeBytes(base / "plain", "x");
         return base / "plain";
     }},
    {"a folder where the file should be",
     [](const auto& base) {
         std::filesystem::create_directories(base / "prog" / "Zendolaris.cfg");
         return base / "prog";
     }},
    // Neither can block an access nor be read without end.
    {"a FIFO where the file should be",
     [](const auto& base) {
         std::filesystem::create_directory(base / "prog");
         ::mkfifo((base / "prog" / "Zendolaris.cfg").c_str(), 0644);
         return base / "prog";
     }},
    {"a socket where the file should be",
     [](const auto& base) {
         std::filesystem::create_directory(base / "prog");
         makeSocket(base / "prog" / "Zendolaris.cfg");
         return base / "prog";
     }},
    {"a link to /dev/zero",
     [](const auto& base) {
         std::filesystem::create_directory(base / "prog");
         std::filesystem::create_symlink("/dev/zero", base / "prog" / "Zendolaris.cfg");
         return base / "prog";
     }},
    {"a link to /dev/null",
     [](const auto& base) {
         std::filesystem::create_directory(base / "prog");
         std::filesystem::create_symlink("/dev/null", base / "prog" / "Zendolaris.cfg");
         return base / "prog";
     }},
};

// The kind of what stands at file, where a link points, and whether a folder is empty.
std::string whatIsAt(const std::filesystem::path& file) {
    std::error_code error;
    const auto type = std::filesystem::symlink_status(file, error).type();
    std::string what = "type " + std::to_string(int(type));
    if (type == std::filesystem::file_type::symlink)
        what += " to " + std::filesystem::read_symlink(file).string();
    if (type == std::filesystem::file_type::directory)
        what += std::filesystem::is_empty(file) ? " empty" : " not empty";
    return what;
}

TEST(SettingsFileFolder, AnUnusableSettingsFolderFallsBackToTheUserFolder) {
    for (const auto& c : unusableSettingsFolders) {
        TempFolder base;
        const auto settingsFolder = c.make(base.path());
        const auto fallback = base.path() / "config" / "Zendolaris";
        const std::string before = whatIsAt(settingsFolder / "Zendolaris.cfg");
        SettingsFile settings(settingsFolder, fallback);

        EXPECT_EQ(settings.startupRead()->cardDataPath, u"") << c.name;
        EXPECT_EQ(settings.storeCardDataPath(u"C:\\karten.txt"), WriteResult::Done) << c.name;
        EXPECT_EQ(settings.startupRead()->cardDataPath, u"C:\\karten.txt") << c.name;
        EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg"), fromHex("0D 00") + "C:\\karten.txt")
            << c.name;
        EXPECT_EQ(whatIsAt(settingsFolder / "Zendolaris.cfg"), before)
            << c.name << ": what stands in the file's place is left alone";
    }
    TempFolder base;
    std::filesystem::create_directories(base.path() / "prog" / "Zendolaris.cfg");
    SettingsFile settings(base.path() / "prog", base.path() / "fallback");
    ASSERT_TRUE(settings.readLastPicture());
    EXPECT_TRUE(std::filesystem::is_empty(base.path() / "prog" / "Zendolaris.cfg"))
        << "the folder in the file's place is left alone";
}

// A settings folder whose file holds oldFile but cannot be written: its settings are read until
// the first store copies them with the new record into the fallback, which serves every access
// from then on. sameFile is the settings folder's file as a writable path.
void expectReadOnlyFileReadUntilTheFirstStore(SettingsFile& settings,
                                              const std::filesystem::path& settingsFolder,
                                              const std::filesystem::path& fallback,
                                              const std::filesystem::path& sameFile) {
    auto startup = settings.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->cardDataPath, u"C:\\db");
    EXPECT_TRUE(startup->spacesOption);
    EXPECT_EQ(settings.readLastPicture(), u"pic");

    EXPECT_EQ(settings.storeSpacesOption(false), WriteResult::Done);
    EXPECT_EQ(readBytes(settingsFolder / "Zendolaris.cfg"), oldFile);
    EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg"), withRecord(oldFile, stores[2]));

    // The store was the last one to count: a later change of the settings folder's file is not
    // read, or the option would go back to on.
    writeBytes(sameFile, fromHex("02 00") + "C:" + std::string(126, '\0') + fromHex("FF FF"));
    startup = settings.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->cardDataPath, u"C:\\db");
    EXPECT_FALSE(startup->spacesOption);
    EXPECT_EQ(settings.readLastPicture(), u"pic");
}

TEST(SettingsFileFolder, AReadOnlySettingsFolderIsReadUntilTheFirstStore) {
    TempFolder settingsFolder;
    TempFolder fallback;
    writeBytes(settingsFolder.path() / "Zendolaris.cfg", oldFile);
    // An empty file that an earlier start-up made holds no settings either.
    writeBytes(fallback.path() / "Zendolaris.cfg", "");
    FaultyFileCalls calls({.openRefused = true}, settingsFolder.path());
    SettingsFile settings(settingsFolder.path(), fallback.path(), calls);
    expectReadOnlyFileReadUntilTheFirstStore(settings, settingsFolder.path(), fallback.path(),
                                             settingsFolder.path() / "Zendolaris.cfg");
    EXPECT_EQ(calls.openCount(), 0u);
}

TEST(SettingsFileFolder, AReadOnlyMountIsReadUntilTheFirstStore) {
    TempFolder installed;
    TempFolder settingsFolder;
    TempFolder fallback;
    writeBytes(installed.path() / "Zendolaris.cfg", oldFile);
    ScratchMount readOnly(settingsFolder.path(), installed.path());
    if (!readOnly.mounted())
        GTEST_SKIP() << "this machine allows no read-only bind mount";
    SettingsFile settings(settingsFolder.path(), fallback.path());
    expectReadOnlyFileReadUntilTheFirstStore(settings, settingsFolder.path(), fallback.path(),
                                             installed.path() / "Zendolaris.cfg");
}

TEST(SettingsFileFolder, TheFallbackStaysForTheRestOfTheRun) {
    TempFolder base;
    const auto settingsFolder = base.path() / "later";
    const auto fallback = base.path() / "fallback";
    SettingsFile settings(settingsFolder, fallback);
    ASSERT_EQ(settings.storeSpacesOption(true), WriteResult::Done);

    std::filesystem::create_directory(settingsFolder);
    EXPECT_EQ(settings.storeLastPicture(u"17.jpg"), WriteResult::Done);
    EXPECT_TRUE(settings.startupRead()->spacesOption);
    EXPECT_TRUE(std::filesystem::is_empty(settingsFolder));
    EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg").substr(128, 8), fromHex("06 00") + "17.jpg");
}

// A path written into the file by hand, relative to the folder the settings were given; the
// current folder and a move to the fallback change nothing.
TEST(SettingsFileFolder, StoredPathsStartInTheSettingsFolderAlsoAfterAFallback) {
    TempFolder base;
    TempFolder current;
    const auto settingsFolder = base.path() / "missing";
    const auto fallback = base.path() / "fallback";
    SettingsFile settings(settingsFolder, fallback);
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    std::vector<std::filesystem::path> paths = {settings.storedPath(u"R\u00F6hren/karten.txt"),
                                                settings.storedPath(u"/daten/17.jpg")};
    const WriteResult stored = settings.storeLastPicture(u"17.jpg");
    paths.push_back(settings.storedPath(u"R\u00F6hren/karten.txt"));
    paths.push_back(settings.storedPath(u"/daten/17.jpg"));
    std::filesystem::current_path(before);

    ASSERT_EQ(stored, WriteResult::Done);
    ASSERT_TRUE(std::filesystem::exists(fallback / "Zendolaris.cfg")) << "no fallback was taken";
    const auto relative = settingsFolder / u"R\u00F6hren/karten.txt";
    EXPECT_EQ(paths, (std::vector<std::filesystem::path>{relative, "/daten/17.jpg", relative,
                                                         "/daten/17.jpg"}));
}

// Fallback folders in which no settings file can be made.
const std::vector<
    std::pair<const char*, std::function<std::filesystem::path(const std::filesystem::path&)>>>
    unusableFallbacks = {
        {"fallback below a file",
         [](const auto& base) {
             writeBytes(base / "file", "x");
             return base / "file" / "Zendolaris";
         }},
        {"no fallback known", [](const auto&) { return std::filesystem::path(); }},
};

TEST(SettingsFileFolder, WhenTheFallbackIsUnusableTooEveryAccessFails) {
    for (const auto& settingsFolder : unusableSettingsFolders) {
        for (const auto& [fallbackName, makeFallback] : unusableFallbacks) {
            TempFolder base;
            SettingsFile settings(settingsFolder.make(base.path()), makeFallback(base.path()));
            const std::string name = std::string(settingsFolder.name) + ", " + fallbackName;
            for (int attempt = 0; attempt < 2; ++attempt) {
                EXPECT_EQ(settings.startupRead(), std::nullopt) << name;
                EXPECT_EQ(settings.readLastPicture(), std::nullopt) << name;
                for (const auto& store : stores)
                    EXPECT_EQ(store.write(settings), WriteResult::IoFailure) << name;
            }
        }
    }
}

// Neither folder takes a write, but the settings folder's file can be read: every start reads its
// settings, and a store fails without touching it.
TEST(SettingsFileFolder, AReadOnlySettingsFolderIsReadWhenTheFallbackIsUnusableToo) {
    for (const auto& [fallbackName, makeFallback] : unusableFallbacks) {
        for (bool mounted : {false, true}) {
            SCOPED_TRACE(std::string(fallbackName) + (mounted ? ", read-only mount" : ", refused"));
            TempFolder installed;
            TempFolder settingsFolder;
            TempFolder base;
            writeBytes(installed.path() / "Zendolaris.cfg", oldFile);
            std::optional<ScratchMount> readOnly;
            if (mounted) {
                readOnly.emplace(settingsFolder.path(), installed.path());
                if (!readOnly->mounted())
                    continue; // this machine allows no read-only bind mount
            } else {
                writeBytes(settingsFolder.path() / "Zendolaris.cfg", oldFile);
            }
            FaultyFileCalls calls({.openRefused = !mounted}, settingsFolder.path());
            SettingsFile settings(settingsFolder.path(), makeFallback(base.path()), calls);

            for (int start = 0; start < 2; ++start) {
                const auto startup = settings.startupRead();
                ASSERT_TRUE(startup);
                EXPECT_EQ(startup->cardDataPath, u"C:\\db");
                EXPECT_TRUE(startup->spacesOption);
                EXPECT_EQ(settings.readLastPicture(), u"pic");
                for (const auto& store : stores)
                    EXPECT_EQ(store.write(settings), WriteResult::IoFailure) << store.name;
            }
            EXPECT_EQ(readBytes(settingsFolder.path() / "Zendolaris.cfg"), oldFile);
            EXPECT_EQ(calls.openCount(), 0u);
        }
    }
}

TEST(SettingsFileFolder, TheCurrentFolderNeverChanges) {
    TempFolder current;
    TempFolder base;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    // The settings folder fails so that the fallback's path is taken as well.
    SettingsFile settings(base.path() / "missing", base.path() / "fallback");
    settings.startupRead();
    for (const auto& store : stores)
        store.write(settings);
    settings.readLastPicture();
    const auto during = std::filesystem::current_path();
    const bool currentIsEmpty = std::filesystem::is_empty(current.path());
    std::filesystem::current_path(before);

    EXPECT_EQ(during, current.path());
    EXPECT_TRUE(currentIsEmpty);
    EXPECT_EQ(readBytes(base.path() / "fallback" / "Zendolaris.cfg").size(), 258u);
}

// The installed program when no home folder is known: no settings for the run, and none in the
// current folder, which relative paths would otherwise follow.
TEST(SettingsFileFolder, WithNoFolderKnownNothingIsKeptAnywhere) {
    TempFolder current;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    writeBytes(current.path() / "Zendolaris.cfg", oldFile);
    SettingsFile settings({}, {});
    const auto startup = settings.startupRead();
    const auto picture = settings.readLastPicture();
    std::vector<bool> stored;
    for (const auto& store : stores)
        stored.push_back(store.write(settings) == WriteResult::IoFailure);
    const std::string listing = folderListing(current.path());
    const std::string bytes = readBytes(current.path() / "Zendolaris.cfg");
    std::filesystem::current_path(before);

    EXPECT_EQ(startup, std::nullopt);
    EXPECT_EQ(picture, std::nullopt);
    EXPECT_EQ(stored, std::vector<bool>(stores.size(), true)) << "every store fails";
    EXPECT_EQ(listing, "Zendolaris.cfg ");
    EXPECT_EQ(bytes, oldFile);
}

// Sets or clears an environment variable for one scope.
class EnvironmentValue {
  public:
    EnvironmentValue(const char* name, const char* value) : m_name(name) {
        if (const char* old = std::getenv(name))
            m_old = old;
        set(value);
    }
    ~EnvironmentValue() { set(m_old ? m_old->c_str() : nullptr); }

  private:
    void set(const char* value) {
        if (value)
            ::setenv(m_name, value, 1);
        else
            ::unsetenv(m_name);
    }

    const char* m_name;
    std::optional<std::string> m_old;
};

TEST(UserConfigFolder, FollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* name;
        const char* xdgConfigHome;
        const char* home;
        std::filesystem::path expected;
    };
    TempFolder base;
    const std::string plainFile = (base.path() / "plain").string();
    writeBytes(plainFile, "x");
    const std::string folder = base.path().string();
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_TRUE(user && user->pw_dir && user->pw_dir[0] == '/');
    const std::filesystem::path userHome = user->pw_dir;
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME set", "/x/conf", "/home/u", "/x/conf/Zendolaris"},
        {"XDG_CONFIG_HOME an existing folder", folder.c_str(), "/home/u",
         base.path() / "Zendolaris"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/u", "/home/u/.config/Zendolaris"},
        {"XDG_CONFIG_HOME empty", "", "/home/u", "/home/u/.config/Zendolaris"},
        {"XDG_CONFIG_HOME relative", "conf", "/home/u", "/home/u/.config/Zendolaris"},
        {"XDG_CONFIG_HOME names a file", plainFile.c_str(), "/home/u",
         "/home/u/.config/Zendolaris"},
        {"HOME unset: the password database's", nullptr, nullptr,
         userHome / ".config" / "Zendolaris"},
        {"HOME relative: the password database's", nullptr, "home/u",
         userHome / ".config" / "Zendolaris"},
    };
    for (const auto& c : cases) {
        EnvironmentValue xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EnvironmentValue home("HOME", c.home);
        EXPECT_EQ(userConfigFolder(), c.expected) << c.name;
    }
}

} // namespace
