// Tyre player: taps the five removal nuts in order, waits for the new wheel, then taps the five
// fitting nuts in order, each only once the follow-up of the one before has run.
#pragma once

#include <string>
#include <vector>

#include "app/autoplay/TaskPlayer.h"

namespace rs {

class TyrePlayer : public TaskPlayer {
public:
    void play(Context& context) override;

private:
    struct Nut {
        std::string path;
        bool fitting;
    };

    bool ready(const Context& context, std::size_t nut) const;

    std::vector<Nut> nuts_;
    std::size_t next_ = 0;
};

}  // namespace rs
