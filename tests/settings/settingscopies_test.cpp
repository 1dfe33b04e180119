#include "settings/settingsfile.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/settings/childprocess.h"
#include "tests/settings/faultyfilecalls.h"
#include "tests/settings/filebytes.h"
#include "tests/settings/tempfolder.h"

namespace {

constexpr int storesEach = 1000;

std::u16string numbered(int n) {
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

// 0 for a record never stored.
int numberIn(std::u16string_view text) {
    return text.empty() ? 0 : std::stoi(std::string(text.begin(), text.end()));
}

enum Outcome { Kept, StoreFailed, ReadFailed, OwnStoreLost, OtherWentBack };

// One copy of the program: stores 1, 2, ... into its record and reads both records after each
// store; its own must hold what it stored, and the other copy's must never go backwards. Signals
// interrupt its calls, the wait for the lock too.
Outcome storeMany(const std::filesystem::path& folder, bool cardData) {
    FaultyFileCalls calls({.interrupted = true});
    SettingsFile settings(folder, {}, calls);
    int othersLast = 0;
    for (int i = 1; i <= storesEach; ++i) {
        const std::u16string text = numbered(i);
        const WriteResult stored =
            cardData ? settings.storeCardDataPath(text) : settings.storeLastPicture(text);
        if (stored != WriteResult::Done)
            return StoreFailed;
        const auto startup = settings.startupRead();
        const auto picture = settings.readLastPicture();
        if (!startup || !picture)
            return ReadFailed;
        const int own = numberIn(cardData ? startup->cardDataPath : *picture);
        const int other = numberIn(cardData ? *picture : startup->cardDataPath);
        if (own != i)
            return OwnStoreLost;
        if (other < othersLast)
            return OtherWentBack;
        othersLast = other;
    }
    return Kept;
}

TEST(SettingsFileCopies, TwoCopiesStoringAtOnceLoseNothing) {
    TempFolder folder;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    std::map<bool, pid_t> copies;
    for (bool cardData : {true, false}) {
        const pid_t copy = forkChild();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            // The read ends when the parent closes its end, so that both copies start together.
            ::close(start[1]);
            char ignored;
            (void)::read(start[0], &ignored, 1);
            ::_exit(storeMany(folder.path(), cardData));
        }
        copies[cardData] = copy;
    }
    ::close(start[0]);
    ::close(start[1]);

    const std::map<int, const char*> outcomes = {
        {Kept, "kept"},
        {StoreFailed, "a store failed"},
        {ReadFailed, "a read failed"},
        {OwnStoreLost, "its own store was lost"},
        {OtherWentBack, "the other copy's record went backwards"},
    };
    for (const auto& [cardData, copy] : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_STREQ(outcomes.at(WEXITSTATUS(status)), "kept")
            << "the copy that stores record " << (cardData ? 1 : 2);
    }
    SettingsFile settings(folder.path(), {});
    EXPECT_EQ(settings.startupRead()->cardDataPath, numbered(storesEach));
    EXPECT_EQ(settings.readLastPicture(), numbered(storesEach));
}

// The other copy stops in the middle of its store, holding the lock, as SIGSTOP or a debugger
// stops it: the first access of this copy gives up after the wait, the later ones at once, and
// none changes anything or moves to the fallback; when the other goes on, its store lands.
TEST(SettingsFileCopies, ACopyStoppedWhileHoldingTheLockHoldsUpOthersOnlyForTheWait) {
    TempFolder settingsFolder;
    TempFolder fallback;
    const auto cfg = settingsFolder.path() / "Zendolaris.cfg";
    {
        SettingsFile earlier(settingsFolder.path(), {});
        ASSERT_EQ(earlier.storeCardDataPath(u"C:\\alt.txt"), WriteResult::Done);
        ASSERT_EQ(earlier.storeSpacesOption(true), WriteResult::Done);
    }
    const std::string before = readBytes(cfg);

    const pid_t holder = forkChild();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        FaultyFileCalls calls({.stopsAtFirstWrite = true});
        SettingsFile settings(settingsFolder.path(), {}, calls);
        ::_exit(settings.storeLastPicture(u"17.jpg") == WriteResult::Done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));

    SettingsFile settings(settingsFolder.path(), fallback.path());
    const std::vector<std::pair<const char*, std::function<bool()>>> accesses = {
        {"start-up read", [&] { return settings.startupRead().has_value(); }},
        {"option toggle", [&] { return settings.storeSpacesOption(false) == WriteResult::Done; }},
        {"picture read", [&] { return settings.readLastPicture().has_value(); }},
    };
    for (const auto& [name, access] : accesses) {
        const bool first = name == accesses.front().first;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(access()) << name;
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_TRUE(settings.busy()) << name;
        if (first) {
            EXPECT_GE(waited, lockWait) << name;
        }
        EXPECT_LT(waited, first ? 2 * lockWait : lockWait) << name;
        EXPECT_EQ(readBytes(cfg), before) << name;
        EXPECT_TRUE(std::filesystem::is_empty(fallback.path())) << name;
    }

    ASSERT_EQ(::kill(holder, SIGCONT), 0);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stopped copy's store failed";
    const std::string stored = before.substr(0, 128) + fromHex("06 00") + "17.jpg" +
                               std::string(120, '\0') + before.substr(256);
    EXPECT_EQ(readBytes(cfg), stored);
    EXPECT_EQ(folderListing(settingsFolder.path()), "Zendolaris.cfg ");

    // The lock is free again, and the file stays where it was.
    EXPECT_EQ(settings.storeSpacesOption(false), WriteResult::Done);
    EXPECT_FALSE(settings.busy());
    EXPECT_EQ(readBytes(cfg), stored.substr(0, 256) + fromHex("00 00"));
    EXPECT_TRUE(std::filesystem::is_empty(fallback.path()));
}

} // namespace
