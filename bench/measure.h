#pragma once

#include <chrono>
#include <string>
#include <vector>

double median(std::vector<double> values);

// Keeps the compiler from dropping a computation whose result nothing else uses.
template <class T>
void keep(const T& value)
{
    asm volatile("" : : "r,m"(value) : "memory");
}

template <class F>
double timeSeconds(F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median wall time of runs calls of f, in seconds.
template <class F>
double medianSeconds(int runs, F&& f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(timeSeconds(f));
    return median(std::move(times));
}

struct ProcessResult {
    double seconds = 0; // from spawning to the end of the process
    std::string output; // what it wrote to its standard output
};

// Runs a program (argv[0], looked up in PATH) with its standard output captured; throws when it cannot
// be started or does not end with status 0.
ProcessResult runProcess(const std::vector<std::string>& argv);

// The median time of runs runs of a program.
double medianProcessSeconds(int runs, const std::vector<std::string>& argv);

// "12.3 ms", "850 ns": three significant digits in the unit that suits the value.
std::string formatSeconds(double seconds);
