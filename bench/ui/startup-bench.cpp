// Start-up of several window programs side by side: each run executes one
// program with PPP_FIRST_FRAME set to a pipe and times exec to the first frame
// painted; the programs alternate run by run (A B C A B C ...) so that they
// meet the same machine load. Prints, for each, the fastest and the median
// time and the median peak resident memory at that moment (VmHWM).
//   ppp-startup-bench RUNS PROGRAM...
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Sample {
    double ms;
    long kib;
};

// One run: exec to the report of the first frame. Returns false on failure.
bool runOnce(const char* program, Sample& sample) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        close(fds[0]);
        setenv("PPP_FIRST_FRAME", std::to_string(fds[1]).c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string line;
    pollfd p{fds[0], POLLIN, 0};
    char buf[128];
    while (line.find('\n') == std::string::npos) {
        if (poll(&p, 1, 20000) <= 0) break;  // no frame within 20 s
        const ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    const auto t1 = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    if (line.find('\n') == std::string::npos) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    const char* kib = std::strstr(line.c_str(), "vmhwm-kb=");
    if (!kib || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    sample.ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
    sample.kib = std::atol(kib + 9);
    return true;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNS PROGRAM...\n", argv[0]);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    const int count = argc - 2;
    std::vector<std::vector<Sample>> samples(static_cast<std::size_t>(count));
    for (int round = -1; round < runs; ++round) {  // round -1 warms the caches and is not counted
        for (int i = 0; i < count; ++i) {
            Sample s{};
            if (!runOnce(argv[2 + i], s)) {
                std::fprintf(stderr, "%s: no first frame reported\n", argv[2 + i]);
                return 1;
            }
            if (round >= 0) samples[static_cast<std::size_t>(i)].push_back(s);
        }
    }
    std::printf("| Program | first frame, min | median | peak memory (VmHWM) |\n|---|---:|---:|---:|\n");
    for (int i = 0; i < count; ++i) {
        auto& v = samples[static_cast<std::size_t>(i)];
        std::vector<double> ms;
        std::vector<long> kib;
        for (const Sample& s : v) {
            ms.push_back(s.ms);
            kib.push_back(s.kib);
        }
        std::sort(ms.begin(), ms.end());
        std::sort(kib.begin(), kib.end());
        const char* name = std::strrchr(argv[2 + i], '/');
        std::printf("| %s | %.1f ms | %.1f ms | %.1f MiB |\n", name ? name + 1 : argv[2 + i], ms.front(),
                    ms[ms.size() / 2], static_cast<double>(kib[kib.size() / 2]) / 1024.0);
    }
    std::printf("\n%d runs each, alternating\n", runs);
    return 0;
}
