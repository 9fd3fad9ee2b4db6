// Consent file: read without following links, written to a fresh file and renamed over the old.
#include "platform/ads/ConsentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace rs {

namespace {

// These texts are the file format: read() compares with them exactly, so changing one makes
// answers already stored read as none.
constexpr const char* consentLine = "consent";
constexpr const char* noConsentLine = "no consent";

std::string errnoText(int error) {
    return std::strerror(error);
}

}  // namespace

ConsentFile::ConsentFile(std::string path, Log& log) : path_(std::move(path)), log_(log) {}

ConsentAnswer ConsentFile::read() const {
    if (path_.empty()) {
        return ConsentAnswer::None;
    }
    // O_NOFOLLOW makes the open fail on a link, and O_NONBLOCK keeps it from waiting on a pipe
    // before the check for a regular file below.
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist is the normal state before the first answer, so it is not
        // logged.
        if (errno != ENOENT) {
            log_.error(path_ + " cannot be read (" + errnoText(errno) +
                       "); the consent form asks again");
        }
        return ConsentAnswer::None;
    }
    struct stat info;
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        // The longest valid line, "no consent" with its newline, is 11 bytes, so one short read is
        // enough.
        char buffer[32];
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.assign(buffer, static_cast<size_t>(got));
        }
    }
    ::close(fd);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    if (text == consentLine) {
        return ConsentAnswer::Consent;
    }
    if (text == noConsentLine) {
        return ConsentAnswer::NoConsent;
    }
    log_.error(path_ + " holds no consent answer; the consent form asks again");
    return ConsentAnswer::None;
}

bool ConsentFile::write(ConsentAnswer answer) {
    // With no path or no answer there is nothing to store, and that counts as success.
    if (path_.empty() || answer == ConsentAnswer::None) {
        return true;
    }
    const std::string line =
        std::string(answer == ConsentAnswer::Consent ? consentLine : noConsentLine) + "\n";
    const std::string fresh = path_ + ".new";
    ::unlink(fresh.c_str());
    // O_EXCL insists on creating the file, which is why any leftover is unlinked just before.
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // The data is synced before the rename, so the real name is not given to a file whose contents
    // have yet to reach the disk.
    bool written = fd >= 0 &&
                   ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) &&
                   ::fsync(fd) == 0;
    // Saved here because close() may change errno before the message is built.
    const int writeError = errno;
    if (fd >= 0 && ::close(fd) != 0) {
        written = false;
    }
    if (written && ::rename(fresh.c_str(), path_.c_str()) == 0) {
        return true;
    }
    log_.error(path_ + " cannot be written (" + errnoText(written ? errno : writeError) +
               "); the consent answer lasts for this run only");
    ::unlink(fresh.c_str());
    return false;
}

}  // namespace rs
