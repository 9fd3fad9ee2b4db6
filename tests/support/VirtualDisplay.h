// An X server of its own for the tests that open a window: Xvfb on a free display number,
// stopped when the test is done, so no test ever draws on a developer's screen.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "tests/support/LeakCheck.h"

namespace rs::test {

class VirtualDisplay {
public:
    VirtualDisplay() = default;
    ~VirtualDisplay() { stop(); }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts the server; false with the reason (no Xvfb on this machine, or it did not come up).
    bool start(std::string& why) {
        std::string server = findOnPath("Xvfb");
        if (server.empty()) {
            why = "Xvfb is not installed (Debian package xvfb)";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            why = "no pipe for Xvfb";
            return false;
        }
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            execl(server.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24",
                  "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd waiting{fds[0], POLLIN, 0};
        char c = 0;
        // Xvfb writes the display number it took, then a newline, once it accepts clients.
        while (poll(&waiting, 1, 15000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            why = "Xvfb did not start";
            return false;
        }
        name_ = ":" + number;
        return true;
    }

    // ":N", for DISPLAY.
    const std::string& name() const { return name_; }

    // What a program that draws on this display needs in its environment: the display, Mesa's
    // software renderer (the same pictures on every machine), and under the sanitizers no leak
    // check at exit (see LeakCheck.h).
    std::string environment() const {
        std::string env = "DISPLAY=" + name_ + " LIBGL_ALWAYS_SOFTWARE=1";
        if (const char* asan = std::getenv("ASAN_OPTIONS")) {
            env += " ASAN_OPTIONS='" + std::string(asan) + ":detect_leaks=0'";
        }
        return env;
    }
    // The same for this program, which is about to open a window on the display.
    void use() const {
        setenv("DISPLAY", name_.c_str(), 1);
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
        skipLeakCheckAtExit();
    }

private:
    static std::string findOnPath(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            std::filesystem::path candidate = std::filesystem::path(dir) / program;
            if (access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
        }
        return {};
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    pid_t pid_ = -1;
    std::string name_;
};

}  // namespace rs::test
