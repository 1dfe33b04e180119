#include <csignal>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

// Ends the test program when a test runs far longer than any of these takes, naming the test, so
// that one that hangs on a fault fails in seconds instead of holding the run until ctest's limit.
namespace {

constexpr unsigned testTimeLimitSeconds = 30;

// The message, made before the test starts: the signal handler may only write it out.
char overrunMessage[512];
std::size_t overrunLength = 0;

void reportOverrun(int) {
    (void)::write(STDERR_FILENO, overrunMessage, overrunLength);
    ::_exit(1);
}

class Watchdog : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        const std::string message = std::string("\n") + test.test_suite_name() + "." + test.name() +
                                    " hangs: still running after " +
                                    std::to_string(testTimeLimitSeconds) + " s\n";
        overrunLength = message.copy(overrunMessage, sizeof overrunMessage);
        ::alarm(testTimeLimitSeconds);
    }
    void OnTestEnd(const testing::TestInfo&) override { ::alarm(0); }
};

const bool installed = [] {
    struct sigaction action {};
    action.sa_handler = reportOverrun;
    ::sigaction(SIGALRM, &action, nullptr);
    testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    return true;
}();

} // namespace
