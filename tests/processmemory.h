#pragma once

#include <cstddef>
#include <fstream>
#include <string>
#include <string_view>

// A field of /proc/self/status (VmRSS, VmHWM, VmSize) in kilobytes, 0 when it is missing.
inline std::size_t statusKilobytes(std::string_view field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field) && line.size() > field.size() && line[field.size()] == ':')
            return std::stoul(line.substr(field.size() + 1));
    return 0;
}

// How far the process's resident memory rose above where it stood while work ran, in bytes.
template <class Work> std::size_t peakMemoryRise(Work&& work) {
    std::ofstream("/proc/self/clear_refs") << "5"; // the peak starts again from here
    const std::size_t before = statusKilobytes("VmRSS");
    work();
    return (statusKilobytes("VmHWM") - before) * 1024;
}
