#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// The middle and the quartiles of repeated measurements.
struct Spread {
    double median = 0;
    double lower = 0; // first quartile
    double upper = 0; // third quartile
};

Spread spread(std::vector<double> values);

// Keeps the compiler from dropping a computation whose result nothing else uses.
template <class T> void keep(const T& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

// The processor time of the calling thread, user and system, in seconds.
double threadSeconds();

// The processor time that f takes: on a shared core, unlike the wall time, it leaves out the
// slices that other processes take, and for work on one thread it is the wall time of an idle
// machine.
template <class F> double cpuSeconds(F&& f) {
    const double start = threadSeconds();
    f();
    return threadSeconds() - start;
}

// The processor time of the whole process, all its threads, in seconds.
double processSeconds();

// The wall time that f takes: for work spread over several threads, the time that is waited
// for, which the processor time of one thread would understate and that of all would overstate.
template <class F> double wallSeconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One timed run of what a figure measures, in seconds.
using Contender = std::function<double()>;

template <class F> Contender timed(F f) {
    return [f] { return cpuSeconds(f); };
}

// Runs the contenders in turn, round after round, and returns each one's times, one vector per
// contender with one time per round. The first rounds only warm up and are dropped. Timed in
// turns, the contenders meet the same load of a shared machine, so that the times of one round
// can be compared.
std::vector<std::vector<double>> interleavedSeconds(int rounds,
                                                    const std::vector<Contender>& contenders);

// The spread of one contender's times over rounds rounds.
Spread secondsSpread(int rounds, const Contender& contender);

// numerator[i] / denominator[i] for each round i.
std::vector<double> roundRatios(const std::vector<double>& numerator,
                                const std::vector<double>& denominator);

struct ProcessResult {
    double seconds = 0; // the processor time of the process, user and system
    std::string output; // what it wrote to its standard output
};

// Runs a program (argv[0], looked up in PATH) with its standard output captured; throws when it
// cannot be started or does not end with the status expected (ripgrep ends with 1 on no match).
ProcessResult runProcess(const std::vector<std::string>& argv, int expectedStatus = 0);

// One run of a program as a contender.
Contender process(std::vector<std::string> argv, int expectedStatus = 0);

// "12.3 ms", "850 ns": three significant digits in the unit that suits the value.
std::string formatSeconds(double seconds);

// "12.3 ms [12.1-12.9]": the median and the quartiles, in the unit that suits the median.
std::string formatSeconds(const Spread& seconds);

// "2.12x [2.05-2.20]" for (ratio, 1, "x"): the values divided by scale, with the digits that suit
// the median.
std::string formatSpread(const Spread& values, double scale, const char* unit);
