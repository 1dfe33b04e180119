#include "settingsfile.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "faultyfilecalls.h"
#include "filebytes.h"
#include "scratchmount.h"
#include "tempfolder.h"

namespace {

using Faults = FaultyFileCalls::Faults;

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
    {"spaces option", [](SettingsFile& f) { return f.storeSpacesOption(0); }, 256,
     fromHex("00 00")},
};

std::string withRecord(std::string bytes, const Store& store) {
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
            TempFolder program;
            TempFolder fallback;
            writeBytes(program.path() / "Zendolaris.cfg", oldFile);
            FaultyFileCalls calls(c.faults);
            SettingsFile settings(program.path(), fallback.path(), calls);

            EXPECT_EQ(store.write(settings), WriteResult::IoFailure)
                << c.name << ", " << store.name;
            EXPECT_EQ(readBytes(program.path() / "Zendolaris.cfg"), oldFile)
                << c.name << ", " << store.name;
            EXPECT_EQ(folderListing(program.path()), "Zendolaris.cfg ")
                << c.name << ", " << store.name << ": no temporary file is left behind";
            EXPECT_EQ(calls.openCount(), 0u) << c.name << ", " << store.name;
        }
    }
}

TEST(SettingsFileDisk, FailingReadsReportNothing) {
    TempFolder program;
    TempFolder fallback;
    writeBytes(program.path() / "Zendolaris.cfg", oldFile);
    FaultyFileCalls calls({.readFails = true});
    SettingsFile settings(program.path(), fallback.path(), calls);
    EXPECT_EQ(settings.startupRead(), std::nullopt);
    EXPECT_EQ(settings.readLastPicture(), std::nullopt);
    EXPECT_EQ(calls.openCount(), 0u);
}

TEST(SettingsFileDisk, WithoutATemporaryFileOnlyTheRecordIsWrittenInPlace) {
    for (const auto& store : stores) {
        TempFolder program;
        TempFolder fallback;
        const auto cfg = program.path() / "Zendolaris.cfg";
        // Bytes beyond the known records must survive too.
        writeBytes(cfg, oldFile + "tail");
        FaultyFileCalls calls({.noTemporaryFile = true});
        SettingsFile settings(program.path(), fallback.path(), calls);

        EXPECT_EQ(store.write(settings), WriteResult::Done) << store.name;
        EXPECT_EQ(readBytes(cfg), withRecord(oldFile + "tail", store)) << store.name;
        EXPECT_EQ(calls.openCount(), 0u) << store.name;
    }
}

TEST(SettingsFileDisk, WithoutATemporaryFileAFileIsGrownWithZeros) {
    TempFolder program;
    TempFolder fallback;
    FaultyFileCalls calls({.noTemporaryFile = true});
    SettingsFile settings(program.path(), fallback.path(), calls);
    EXPECT_EQ(settings.storeSpacesOption(-1), WriteResult::Done);
    EXPECT_EQ(readBytes(program.path() / "Zendolaris.cfg"), std::string(256, '\0') + "\xFF\xFF");
}

TEST(SettingsFileDisk, WithoutATemporaryFileAFailingSyncOrCloseIsReported) {
    for (Faults faults : {Faults{.noTemporaryFile = true, .fsyncFails = true},
                          Faults{.noTemporaryFile = true, .closeFails = true}}) {
        TempFolder program;
        TempFolder fallback;
        FaultyFileCalls calls(faults);
        SettingsFile settings(program.path(), fallback.path(), calls);
        EXPECT_EQ(settings.storeLastPicture(u"a.jpg"), WriteResult::IoFailure);
        EXPECT_EQ(calls.openCount(), 0u);
    }
}

TEST(SettingsFileDisk, EveryAccessClosesTheFileAlsoOnFailure) {
    TempFolder program;
    TempFolder fallback;
    FaultyFileCalls calls({});
    SettingsFile settings(program.path(), fallback.path(), calls);
    const std::vector<std::pair<const char*, std::function<bool()>>> accesses = {
        {"startup read", [&] { return settings.startupRead().has_value(); }},
        {"read last picture", [&] { return settings.readLastPicture().has_value(); }},
        {"store card data path",
         [&] { return settings.storeCardDataPath(u"a.txt") == WriteResult::Done; }},
        {"store last picture",
         [&] { return settings.storeLastPicture(u"b.jpg") == WriteResult::Done; }},
        {"store spaces option",
         [&] { return settings.storeSpacesOption(-1) == WriteResult::Done; }},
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
    TempFolder program;
    TempFolder fallback;
    const auto cfg = program.path() / "Zendolaris.cfg";
    writeBytes(cfg, oldFile);
    ASSERT_EQ(::chmod(cfg.c_str(), 0640), 0);
    SettingsFile settings(program.path(), fallback.path());
    ASSERT_EQ(settings.storeSpacesOption(0), WriteResult::Done);
    struct stat after {};
    ASSERT_EQ(::stat(cfg.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folderListing(program.path()), "Zendolaris.cfg ");
}

// Program folders in which no settings file can be opened for writing.
struct UnusableProgramFolder {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& base)> make;
};
const std::vector<UnusableProgramFolder> unusableProgramFolders = {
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

TEST(SettingsFileFolder, AnUnusableProgramFolderFallsBackToTheUserFolder) {
    for (const auto& c : unusableProgramFolders) {
        TempFolder base;
        const auto program = c.make(base.path());
        const auto fallback = base.path() / "config" / "Zendolaris";
        const std::string before = whatIsAt(program / "Zendolaris.cfg");
        SettingsFile settings(program, fallback);

        EXPECT_EQ(settings.startupRead()->datenpfad, u"") << c.name;
        EXPECT_EQ(settings.storeCardDataPath(u"C:\\karten.txt"), WriteResult::Done) << c.name;
        EXPECT_EQ(settings.startupRead()->datenpfad, u"C:\\karten.txt") << c.name;
        EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg"), fromHex("0D 00") + "C:\\karten.txt")
            << c.name;
        EXPECT_EQ(whatIsAt(program / "Zendolaris.cfg"), before)
            << c.name << ": what stands in the file's place is left alone";
    }
    TempFolder base;
    std::filesystem::create_directories(base.path() / "prog" / "Zendolaris.cfg");
    SettingsFile settings(base.path() / "prog", base.path() / "fallback");
    ASSERT_TRUE(settings.readLastPicture());
    EXPECT_TRUE(std::filesystem::is_empty(base.path() / "prog" / "Zendolaris.cfg"))
        << "the folder in the file's place is left alone";
}

// A program folder whose file holds oldFile but cannot be written: its settings are read until
// the first store copies them with the new record into the fallback, which serves every access
// from then on. sameFile is the program folder's file as a writable path.
void expectReadOnlyFileReadUntilTheFirstStore(SettingsFile& settings,
                                              const std::filesystem::path& program,
                                              const std::filesystem::path& fallback,
                                              const std::filesystem::path& sameFile) {
    auto startup = settings.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->datenpfad, u"C:\\db");
    EXPECT_EQ(startup->leerzeichen, -1);
    EXPECT_EQ(settings.readLastPicture(), u"pic");

    EXPECT_EQ(settings.storeSpacesOption(0), WriteResult::Done);
    EXPECT_EQ(readBytes(program / "Zendolaris.cfg"), oldFile);
    EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg"), withRecord(oldFile, stores[2]));

    // The store was the last one to count: a later change of the program folder's file is not
    // read, or the option would go back to on.
    writeBytes(sameFile, fromHex("02 00") + "C:" + std::string(126, '\0') + fromHex("FF FF"));
    startup = settings.startupRead();
    ASSERT_TRUE(startup);
    EXPECT_EQ(startup->datenpfad, u"C:\\db");
    EXPECT_EQ(startup->leerzeichen, 0);
    EXPECT_EQ(settings.readLastPicture(), u"pic");
}

TEST(SettingsFileFolder, AReadOnlyProgramFolderIsReadUntilTheFirstStore) {
    TempFolder program;
    TempFolder fallback;
    writeBytes(program.path() / "Zendolaris.cfg", oldFile);
    // An empty file that an earlier start-up made holds no settings either.
    writeBytes(fallback.path() / "Zendolaris.cfg", "");
    FaultyFileCalls calls({.openRefused = true}, program.path());
    SettingsFile settings(program.path(), fallback.path(), calls);
    expectReadOnlyFileReadUntilTheFirstStore(settings, program.path(), fallback.path(),
                                             program.path() / "Zendolaris.cfg");
    EXPECT_EQ(calls.openCount(), 0u);
}

TEST(SettingsFileFolder, AReadOnlyMountIsReadUntilTheFirstStore) {
    TempFolder installed;
    TempFolder program;
    TempFolder fallback;
    writeBytes(installed.path() / "Zendolaris.cfg", oldFile);
    ScratchMount readOnly(program.path(), installed.path());
    if (!readOnly.mounted())
        GTEST_SKIP() << "this machine allows no read-only bind mount";
    SettingsFile settings(program.path(), fallback.path());
    expectReadOnlyFileReadUntilTheFirstStore(settings, program.path(), fallback.path(),
                                             installed.path() / "Zendolaris.cfg");
}

TEST(SettingsFileFolder, TheFallbackStaysForTheRestOfTheRun) {
    TempFolder base;
    const auto program = base.path() / "later";
    const auto fallback = base.path() / "fallback";
    SettingsFile settings(program, fallback);
    ASSERT_EQ(settings.storeSpacesOption(-1), WriteResult::Done);

    std::filesystem::create_directory(program);
    EXPECT_EQ(settings.storeLastPicture(u"17.jpg"), WriteResult::Done);
    EXPECT_EQ(settings.startupRead()->leerzeichen, -1);
    EXPECT_TRUE(std::filesystem::is_empty(program));
    EXPECT_EQ(readBytes(fallback / "Zendolaris.cfg").substr(128, 8), fromHex("06 00") + "17.jpg");
}

TEST(SettingsFileFolder, WhenTheFallbackIsUnusableTooEveryAccessFails) {
    const std::vector<
        std::pair<const char*, std::function<std::filesystem::path(const std::filesystem::path&)>>>
        fallbacks = {
            {"fallback below a file",
             [](const auto& base) {
                 writeBytes(base / "file", "x");
                 return base / "file" / "Zendolaris";
             }},
            {"no fallback known", [](const auto&) { return std::filesystem::path(); }},
        };
    for (const auto& program : unusableProgramFolders) {
        for (const auto& [fallbackName, makeFallback] : fallbacks) {
            TempFolder base;
            SettingsFile settings(program.make(base.path()), makeFallback(base.path()));
            const std::string name = std::string(program.name) + ", " + fallbackName;
            for (int attempt = 0; attempt < 2; ++attempt) {
                EXPECT_EQ(settings.startupRead(), std::nullopt) << name;
                EXPECT_EQ(settings.readLastPicture(), std::nullopt) << name;
                for (const auto& store : stores)
                    EXPECT_EQ(store.write(settings), WriteResult::IoFailure) << name;
            }
        }
    }
}

TEST(SettingsFileFolder, TheCurrentFolderNeverChanges) {
    TempFolder current;
    TempFolder base;
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(current.path());
    // The program folder fails so that the fallback's path is taken as well.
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
    const std::vector<Case> cases = {
        {"XDG_CONFIG_HOME set", "/x/conf", "/home/u", "/x/conf/Zendolaris"},
        {"XDG_CONFIG_HOME unset", nullptr, "/home/u", "/home/u/.config/Zendolaris"},
        {"XDG_CONFIG_HOME empty", "", "/home/u", "/home/u/.config/Zendolaris"},
        {"XDG_CONFIG_HOME relative", "conf", "/home/u", "/home/u/.config/Zendolaris"},
        {"nothing known", nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EnvironmentValue xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EnvironmentValue home("HOME", c.home);
        EXPECT_EQ(userConfigFolder(), c.expected) << c.name;
    }
}

} // namespace
