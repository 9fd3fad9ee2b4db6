// Diagnostic log on spdlog, with a capture sink for tests.
#include "platform/log/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace rs {

// Passes text entries through one spdlog logger to whatever sinks have been added, and offers two
// sinks that keep entries in memory. LogCapture copies its list out and keeps it, while
// LogErrorWatch hands its errors over and starts afresh. Each shares its sink with the logger, so
// neither has to outlive the other. Errors flush the sinks at once; other entries may wait until
// the log is destroyed.
Log::Log() : logger_(std::make_shared<spdlog::logger>("roadside")) {
    logger_->set_level(spdlog::level::info);
    logger_->flush_on(spdlog::level::err);
}

Log::~Log() {
    logger_->flush();
}

void Log::info(std::string_view text) {
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    logger_->info("{}", text);
}

void Log::error(std::string_view text) {
    logger_->error("{}", text);
}

void Log::addSink(std::shared_ptr<spdlog::sinks::sink> sink) {
    logger_->sinks().push_back(std::move(sink));
}

void Log::addStderrSink() {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_level(spdlog::level::err);
    sink->set_pattern("roadside: %v");
    addSink(sink);
}

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LogEntry> snapshot() {
        std::lock_guard lock(mutex_);
        return entries_;
    }

protected:
    // base_sink already holds mutex_ when it calls this, so locking it again here would deadlock.
    // The payload is only a view, hence the copy.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        LogLevel level = msg.level >= spdlog::level::err ? LogLevel::Error : LogLevel::Normal;
        entries_.push_back({level, std::string(msg.payload.data(), msg.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogEntry> entries_;
};

LogCapture::LogCapture(Log& log) : sink_(std::make_shared<Sink>()) {
    log.addSink(sink_);
}

std::vector<LogEntry> LogCapture::entries() const {
    return sink_->snapshot();
}

std::vector<LogEntry> LogCapture::errors() const {
    std::vector<LogEntry> all = entries();
    std::erase_if(all, [](const LogEntry& e) { return e.level != LogLevel::Error; });
    return all;
}

bool LogCapture::contains(std::string_view fragment) const {
    std::vector<LogEntry> all = entries();
    return std::any_of(all.begin(), all.end(), [&](const LogEntry& e) {
        return e.text.find(fragment) != std::string::npos;
    });
}

class LogErrorWatch::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> take() {
        std::lock_guard lock(mutex_);
        // Swapped out under the lock, so an error logged meanwhile lands in this batch or the
        // next, never in both.
        return std::exchange(errors_, {});
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (msg.level >= spdlog::level::err) {
            errors_.emplace_back(msg.payload.data(), msg.payload.size());
        }
    }
    void flush_() override {}

private:
    std::vector<std::string> errors_;
};

LogErrorWatch::LogErrorWatch(Log& log) : sink_(std::make_shared<Sink>()) {
    log.addSink(sink_);
}

std::vector<std::string> LogErrorWatch::take() {
    return sink_->take();
}

}  // namespace rs
