// City check mark: the city's file, once built and found sound, is not built again at every
// start only to be checked, while neither the content nor the program has changed.
#pragma once

#include <string>

namespace rs {

// A one-line file beside the save, "city-checked", holding a digest of the content folder (the
// fingerprint a recording carries: every file's name and bytes) and of the program (its build
// identity, size and time). A start whose digest matches the mark skips the check, which is most
// of a start's time; an edit of any content file or a new build checks the city again. The mark
// only saves time: the city is still refused when it loads, whatever the mark says.
class CityCheckMark {
public:
    // `dataDir` empty: no mark is read or left (a game a test starts over a save in memory).
    CityCheckMark(const std::string& contentDir, const std::string& dataDir);

    // The mark beside the save names this content and this program.
    bool stands() const;
    // Leaves the mark for this content and program, replaced whole. A data folder of another
    // user, or one that cannot take it, is left as it is: the next start checks again.
    void leave() const;

private:
    std::string path() const { return dataDir_ + "/city-checked"; }

    std::string dataDir_;
    // Empty without a data folder.
    std::string digest_;
};

}  // namespace rs
