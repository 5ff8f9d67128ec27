#pragma once

// Shared helpers of the benchmark programs: the standard tables, clocks and memory figures.

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace tabrix::bench {

/// Folder of the generated benchmark tables (outside the repository).
inline std::string benchDir() {
    const char *d = std::getenv("TABRIX_BENCH_DIR");
    return d && *d ? d : "/tmp/tabrix-bench";
}

/// Path of the generator of the standard tables.
inline std::string generatorPath() {
    const char *g = std::getenv("TABRIX_GEN_CSV");
    return g && *g ? g : "/work/shared/bench/gen_csv.py";
}

/// The standard UTF-8 table of `rows` data rows, generated when missing. Empty on failure.
inline std::string standardTable(long rows) {
    const std::string dir = benchDir();
    const std::string path = dir + "/bench_" + std::to_string(rows) + ".csv";
    if (std::ifstream(path).good())
        return path;
    const std::string cmd = "mkdir -p '" + dir + "' && python3 '" + generatorPath() + "' " +
                            std::to_string(rows) + " '" + path + ".part' && mv '" + path +
                            ".part' '" + path + "'";
    std::fprintf(stderr, "generating %s ...\n", path.c_str());
    if (std::system(cmd.c_str()) != 0)
        return {};
    return path;
}

/// A variant of a standard table converted by iconv to `encoding`, generated when missing.
inline std::string convertedTable(const std::string &utf8Path, const std::string &encoding,
                                  const std::string &suffix) {
    const std::string path = utf8Path.substr(0, utf8Path.size() - 4) + "." + suffix + ".csv";
    if (std::ifstream(path).good())
        return path;
    const std::string cmd = "iconv -f UTF-8 -t " + encoding + " '" + utf8Path + "' > '" + path +
                            ".part' && mv '" + path + ".part' '" + path + "'";
    if (std::system(cmd.c_str()) != 0)
        return {};
    return path;
}

inline double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

/// A field of /proc/self/status in KiB (VmRSS, VmHWM).
inline long statusKiB(const char *field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    return -1;
}

/// Resident anonymous memory: the heap, without pages of mapped input files.
inline double rssMiB() {
    return double(statusKiB("RssAnon")) / 1024.0;
}
inline double peakMiB() {
    return double(statusKiB("VmHWM")) / 1024.0;
}

/// Runs `fn` in a child process so that its memory figures start from a clean process.
inline void inChild(const std::function<void()> &fn) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        fn();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

}  // namespace tabrix::bench
