// City check mark: the content folder and the program digested; the mark read and written
// without following links.
#include "app/CityCheckMark.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/Recording.h"
#include "platform/core/Digest.h"

namespace rs {

namespace {

namespace fs = std::filesystem;

std::uint64_t digestText(std::uint64_t digest, const std::string& text) {
    // The length first, so "ab" + "c" and "a" + "bc" differ.
    const std::uint64_t size = text.size();
    digest = digestOf(digest, &size, sizeof size);
    return digestOf(digest, text.data(), text.size());
}

// The content folder's fingerprint (as recordings carry it) and the program's identity.
std::string contentAndProgramDigest(const std::string& contentDir) {
    std::uint64_t digest = digestText(digestSeed, contentFingerprint(contentDir));
    // A build that checks differently may still carry an old build identity (a tree without
    // git), so the program's own size and time count too.
    digest = digestText(digest, buildIdentity());
    std::error_code failed;
    const fs::path program = fs::read_symlink("/proc/self/exe", failed);
    if (!failed) {
        const auto size = fs::file_size(program, failed);
        const auto time = fs::last_write_time(program, failed).time_since_epoch().count();
        digest = digestOf(digest, &size, sizeof size);
        digest = digestOf(digest, &time, sizeof time);
    }
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(digest));
    return text;
}

}  // namespace

CityCheckMark::CityCheckMark(const std::string& contentDir, const std::string& dataDir)
    : dataDir_(dataDir),
      digest_(dataDir.empty() ? std::string() : contentAndProgramDigest(contentDir)) {}

bool CityCheckMark::stands() const {
    if (digest_.empty()) {
        return false;
    }
    const int fd = ::open(path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info;
    std::string line(digest_.size() + 1, '\0');
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      ::read(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return read && line == digest_ + "\n";
}

void CityCheckMark::leave() const {
    struct stat folder;
    if (digest_.empty() || ::stat(dataDir_.c_str(), &folder) != 0 || folder.st_uid != ::geteuid()) {
        return;
    }
    const std::string line = digest_ + "\n";
    const std::string mark = path();
    const std::string fresh = mark + ".new";
    ::unlink(fresh.c_str());
    const int fd =
        ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return;
    }
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (::close(fd) != 0 || !written || ::rename(fresh.c_str(), mark.c_str()) != 0) {
        ::unlink(fresh.c_str());
    }
}

}  // namespace rs
