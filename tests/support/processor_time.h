#pragma once

#include "read_file.h"

#include <sstream>
#include <string>
#include <sys/types.h>
#include <unistd.h>

// User and system processor time of a process so far, in ms.
inline double CpuMs(pid_t pid) {
    const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    long ticks = 0;
    for (int i = 0; i < 13 && fields >> field; ++i)
        if (i >= 11)
            ticks += std::stol(field); // utime, stime
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
