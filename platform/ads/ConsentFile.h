// Consent file: the player's answer to the consent form, in a file of its own beside the save.
#pragma once

#include <string>

namespace rs {

class Log;

enum class ConsentAnswer { None, Consent, NoConsent };

// The file holds one line, "consent" or "no consent". It is never followed as a link and is
// replaced whole, so a crash leaves the old answer or the new one.
class ConsentFile {
public:
    // `path` empty: the answer lives in memory only (a game started by a test).
    ConsentFile(std::string path, Log& log);

    // None when there is no file yet. One that is a link or not a regular file, or holds no
    // answer, is logged and read as none, so the form asks again.
    ConsentAnswer read() const;
    // False, logged, when it cannot be written: the answer then lasts for this run only.
    bool write(ConsentAnswer answer);

private:
    std::string path_;
    Log& log_;
};

}  // namespace rs
