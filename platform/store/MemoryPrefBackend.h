// A save that lives only in memory: the null store service for tests and benchmarks.
#pragma once

#include <memory>
#include <vector>

#include "platform/store/PrefStore.h"

namespace rs {

class MemoryPrefBackend : public PrefBackend {
public:
    explicit MemoryPrefBackend(std::vector<PrefEntry> initial = {}) : saved_(std::move(initial)) {}

    std::vector<PrefEntry> load() override { return saved_; }
    bool commit(const std::vector<PrefEntry>& changed) override {
        for (const PrefEntry& e : changed) {
            std::erase_if(saved_, [&](const PrefEntry& s) { return s.key == e.key; });
            saved_.push_back(e);
        }
        return true;
    }

private:
    std::vector<PrefEntry> saved_;
};

}  // namespace rs
