#include "bench/measure.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int warmUpRounds = 3;

// The q-quantile of sorted values, interpolated between the two nearest.
double quantile(const std::vector<double>& sorted, double q) {
    const double position = q * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(position));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double fraction = position - static_cast<double>(below);
    return sorted[below] + fraction * (sorted[above] - sorted[below]);
}

struct Unit {
    double scale;
    const char* name;
};

Unit unitFor(double seconds) {
    static const Unit units[] = {{1e-9, " ns"}, {1e-6, " µs"}, {1e-3, " ms"}, {1, " s"}};
    auto unit = std::begin(units);
    while (unit + 1 != std::end(units) && seconds >= (unit + 1)->scale)
        ++unit;
    return *unit;
}

// Three significant digits.
int decimalsFor(double value) {
    return value >= 100 ? 0 : value >= 10 ? 1 : 2;
}

} // namespace

namespace {

double clockSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

} // namespace

double threadSeconds() {
    return clockSeconds(CLOCK_THREAD_CPUTIME_ID);
}

double processSeconds() {
    return clockSeconds(CLOCK_PROCESS_CPUTIME_ID);
}

Spread spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {quantile(values, 0.5), quantile(values, 0.25), quantile(values, 0.75)};
}

std::vector<std::vector<double>> interleavedSeconds(int rounds,
                                                    const std::vector<Contender>& contenders) {
    std::vector<std::vector<double>> times(contenders.size());
    for (int round = -warmUpRounds; round < rounds; ++round)
        for (std::size_t c = 0; c < contenders.size(); ++c) {
            const double seconds = contenders[c]();
            if (round >= 0)
                times[c].push_back(seconds);
        }
    return times;
}

Spread secondsSpread(int rounds, const Contender& contender) {
    return spread(interleavedSeconds(rounds, {contender})[0]);
}

std::vector<double> roundRatios(const std::vector<double>& numerator,
                                const std::vector<double>& denominator) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < numerator.size(); ++i)
        ratios.push_back(numerator[i] / denominator[i]);
    return ratios;
}

ProcessResult runProcess(const std::vector<std::string>& argv, int expectedStatus) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[1]);

    ProcessResult result;
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        throw std::runtime_error("cannot start " + argv[0]);
    }
    char buffer[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    close(pipeEnds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    result.seconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus)
        throw std::runtime_error(argv[0] + " failed");
    return result;
}

Contender process(std::vector<std::string> argv, int expectedStatus) {
    return [argv = std::move(argv), expectedStatus] {
        return runProcess(argv, expectedStatus).seconds;
    };
}

std::string formatSeconds(double seconds) {
    const Unit unit = unitFor(seconds);
    const double value = seconds / unit.scale;
    char text[32];
    std::snprintf(text, sizeof text, "%.*f%s", decimalsFor(value), value, unit.name);
    return text;
}

std::string formatSeconds(const Spread& seconds) {
    const Unit unit = unitFor(seconds.median);
    return formatSpread(seconds, unit.scale, unit.name);
}

std::string formatSpread(const Spread& s, double scale, const char* unit) {
    const int decimals = decimalsFor(s.median / scale);
    char text[96];
    std::snprintf(text, sizeof text, "%.*f%s [%.*f-%.*f]", decimals, s.median / scale, unit,
                  decimals, s.lower / scale, decimals, s.upper / scale);
    return text;
}
