#include "settings/settingsfile.h"

#include <csignal>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/settings/childprocess.h"
#include "tests/settings/faultyfilecalls.h"
#include "tests/settings/heldlock.h"
#include "tests/settings/storemany.h"
#include "tests/settings/tempfolder.h"

namespace {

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
            // Signals interrupt its calls, the wait for the lock too.
            FaultyFileCalls calls({.interrupted = true});
            ::_exit(storeMany(folder.path(), cardData, calls));
        }
        copies[cardData] = copy;
    }
    ::close(start[0]);
    ::close(start[1]);

    for (const auto& [cardData, copy] : copies) {
        int status = 0;
        ASSERT_EQ(::waitpid(copy, &status, 0), copy);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(outcomeText(WEXITSTATUS(status)), "kept")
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
    HeldLock held;
    const pid_t holder = forkChild();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        FaultyFileCalls calls({.stopsAtFirstWrite = true});
        SettingsFile settings(held.settingsFolder(), {}, calls);
        ::_exit(settings.storeLastPicture(u"17.jpg") == WriteResult::Done ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
    ASSERT_TRUE(WIFSTOPPED(status));

    held.expectAccessesGiveUp();

    ASSERT_EQ(::kill(holder, SIGCONT), 0);
    ASSERT_EQ(::waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the stopped copy's store failed";
    held.expectItsStoreLanded();
}

} // namespace
