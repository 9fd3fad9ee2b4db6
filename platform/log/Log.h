// Diagnostic log: normal and error entries, never shown to the player.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
namespace sinks {
class sink;
}
}  // namespace spdlog

namespace rs {

enum class LogLevel { Normal, Error };

struct LogEntry {
    LogLevel level;
    std::string text;
};

// Thread-safe: the store's writer thread and the advert services log from their own threads.
class Log {
public:
    // A log with no sinks: entries go nowhere until a sink is added.
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text);
    void error(std::string_view text);

    void addSink(std::shared_ptr<spdlog::sinks::sink> sink);
    // Errors only, to standard error: what a headless run shows a tester.
    void addStderrSink();

private:
    std::shared_ptr<spdlog::logger> logger_;
};

// Records every entry of a log, for tests.
class LogCapture {
public:
    explicit LogCapture(Log& log);

    std::vector<LogEntry> entries() const;
    std::vector<LogEntry> errors() const;
    bool contains(std::string_view fragment) const;

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

// Keeps the error entries of a log until they are taken, for a watcher that checks every frame.
class LogErrorWatch {
public:
    explicit LogErrorWatch(Log& log);

    // The error entries since the last call, oldest first.
    std::vector<std::string> take();

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
};

}  // namespace rs
