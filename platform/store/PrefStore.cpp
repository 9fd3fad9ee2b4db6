// Save store: every key served from memory on the frame thread, saved by a writer thread.
#include "platform/store/PrefStore.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/log/Log.h"

namespace rs {

namespace {

// The unsaved keys go to the writer this long after the first of them was written.
constexpr double kIdleHandOverSeconds = 1.0;

// Not noexcept on purpose: libstdc++ then keeps each node's hash, so a lookup compares stored
// hashes instead of hashing the neighbouring keys again to find the end of a bucket.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>{}(key);
    }
};

struct KeyEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
};

struct Slot {
    PrefValue value;
    bool dirty = false;
    // Set by a read, which is const for the game.
    mutable bool mismatchLogged = false;
};

bool nonFinite(const PrefValue& value) {
    const float* f = std::get_if<float>(&value);
    return f != nullptr && !std::isfinite(*f);
}

using SlotMap = std::unordered_map<std::string, Slot, KeyHash, KeyEqual>;

template <typename T>
constexpr std::size_t kTypeIndex = std::is_same_v<T, int>     ? 0
                                   : std::is_same_v<T, float> ? 1
                                                              : 2;

}  // namespace

struct PrefStore::Impl {
    Impl(std::unique_ptr<PrefBackend> storage, Log& diagnostics)
        : log(diagnostics), backend(std::move(storage)) {
        // An edited save can hold any number; one that is no number at all reads as missing.
        for (PrefEntry& entry : backend->load()) {
            if (nonFinite(entry.value)) {
                log.error("pref \"" + entry.key +
                          "\" is saved as a float that is not a finite number; it reads as 0");
                continue;
            }
            slots.insert_or_assign(std::move(entry.key), Slot{std::move(entry.value)});
        }
        readProblem = backend->problem();
        writer = std::thread([this] { run(); });
    }

    template <typename T>
    T read(std::string_view key) const {
        auto it = slots.find(key);
        if (it == slots.end()) {
            return T{};
        }
        if (const T* value = std::get_if<T>(&it->second.value)) {
            return *value;
        }
        reportMismatch(*it, kTypeIndex<T>);
        return T{};
    }

    void reportMismatch(const SlotMap::value_type& node, std::size_t wanted) const {
        if (node.second.mismatchLogged) {
            return;
        }
        node.second.mismatchLogged = true;
        log.error("pref \"" + node.first + "\" is stored as " +
                  kPrefTypeNames[node.second.value.index()] + " but read as " +
                  kPrefTypeNames[wanted] + "; it reads as empty");
    }

    template <typename T, typename V>
    void write(std::string_view key, V&& value) {
        auto it = slots.find(key);
        if (it == slots.end()) {
            it = slots
                     .emplace(std::string(key),
                              Slot{PrefValue{std::in_place_type<T>, std::forward<V>(value)}})
                     .first;
        } else if (T* current = std::get_if<T>(&it->second.value)) {
            if (*current == value) {
                return;
            }
            *current = std::forward<V>(value);
        } else {
            it->second.value.emplace<T>(std::forward<V>(value));
            it->second.mismatchLogged = false;
        }
        if (!it->second.dirty) {
            it->second.dirty = true;
            dirty.push_back(&*it);
        }
    }

    // NaN or an infinity would be saved as nothing at all (SQLite keeps NaN as NULL) and reads
    // back as anything but what was meant: the key keeps its value, with one error for it.
    void refuseNonFinite(std::string_view key, float value) {
        if (refusedKeys.emplace(key).second) {
            log.error("pref \"" + std::string(key) + "\" was not set to " +
                      (std::isnan(value) ? "NaN"
                       : value > 0       ? "infinity"
                                         : "-infinity") +
                      ", which is no number to keep; it keeps its value");
        }
    }

    bool hasWork() const { return !dirty.empty() || retryPending.load(std::memory_order_acquire); }

    void handOver(bool waitUntilStored) {
        std::vector<PrefEntry> batch;
        batch.reserve(dirty.size());
        for (auto* node : dirty) {
            node->second.dirty = false;
            batch.push_back({node->first, node->second.value});
        }
        dirty.clear();
        firstUnsavedAt.reset();

        std::unique_lock lock(mutex);
        if (inbox.empty()) {
            inbox = std::move(batch);
        } else {
            std::move(batch.begin(), batch.end(), std::back_inserter(inbox));
        }
        const std::uint64_t ticket = ++handedOver;
        wake.notify_one();
        if (waitUntilStored) {
            attempted.wait(lock, [&] { return attemptedUpTo >= ticket; });
        }
    }

    void run() {
        // Keys whose commit failed stay here and go out again with the next batch; a newer value
        // of the same key replaces them.
        std::unordered_map<std::string, PrefValue> unsaved;
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stopping || attemptedUpTo < handedOver; });
            if (attemptedUpTo == handedOver) {
                return;
            }
            const std::uint64_t ticket = handedOver;
            std::vector<PrefEntry> batch = std::exchange(inbox, {});
            lock.unlock();

            for (PrefEntry& entry : batch) {
                unsaved.insert_or_assign(std::move(entry.key), std::move(entry.value));
            }
            if (!unsaved.empty()) {
                store(unsaved);
            }

            lock.lock();
            attemptedUpTo = ticket;
            attempted.notify_all();
        }
    }

    void store(std::unordered_map<std::string, PrefValue>& unsaved) {
        std::vector<PrefEntry> changed;
        changed.reserve(unsaved.size());
        for (const auto& [key, value] : unsaved) {
            changed.push_back({key, value});
        }
        const bool stored = backend->commit(changed);
        {
            std::lock_guard lock(mutex);
            saveProblem = stored ? std::string() : backend->problem();
        }
        if (stored) {
            unsaved.clear();
            retryPending.store(false, std::memory_order_release);
            if (failing) {
                failing = false;
                log.info("prefs are saved again");
            }
            return;
        }
        retryPending.store(true, std::memory_order_release);
        if (!failing) {
            failing = true;
            log.error(std::to_string(changed.size()) +
                      " changed prefs could not be saved; the game goes on from memory and "
                      "retries at the next commit point");
        }
    }

    Log& log;
    std::unique_ptr<PrefBackend> backend;
    std::string readProblem;

    // Frame thread only.
    SlotMap slots;
    std::unordered_set<std::string, KeyHash, KeyEqual> refusedKeys;
    std::vector<SlotMap::value_type*> dirty;
    std::optional<double> firstUnsavedAt;

    // Shared with the writer, under the mutex.
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable attempted;
    std::vector<PrefEntry> inbox;
    std::uint64_t handedOver = 0;
    std::uint64_t attemptedUpTo = 0;
    bool stopping = false;
    std::string saveProblem;

    // Set by the writer while keys wait for a retry, so the frame thread knows without a lock.
    std::atomic<bool> retryPending{false};
    // Writer only: a failing streak is logged once.
    bool failing = false;

    std::thread writer;
};

PrefStore::PrefStore(std::unique_ptr<PrefBackend> backend, Log& log)
    : impl_(std::make_unique<Impl>(std::move(backend), log)) {}

PrefStore::~PrefStore() {
    flush();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_one();
    impl_->writer.join();
    impl_->backend->close();
}

int PrefStore::getInt(std::string_view key) const {
    return impl_->read<int>(key);
}

float PrefStore::getFloat(std::string_view key) const {
    return impl_->read<float>(key);
}

std::string PrefStore::getString(std::string_view key) const {
    return impl_->read<std::string>(key);
}

void PrefStore::setInt(std::string_view key, int value) {
    impl_->write<int>(key, value);
}

void PrefStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        impl_->refuseNonFinite(key, value);
        return;
    }
    impl_->write<float>(key, value);
}

void PrefStore::setString(std::string_view key, std::string_view value) {
    impl_->write<std::string>(key, value);
}

std::vector<PrefEntry> PrefStore::entries() const {
    std::vector<PrefEntry> all;
    all.reserve(impl_->slots.size());
    for (const auto& [key, slot] : impl_->slots) {
        all.push_back({key, slot.value});
    }
    std::sort(all.begin(), all.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return all;
}

const std::string& PrefStore::readProblem() const {
    return impl_->readProblem;
}

std::string PrefStore::saveProblem() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->saveProblem;
}

// The clock is known only here, so the second starts at the first idle that sees unsaved keys:
// at most a frame after the write, never before it.
void PrefStore::idle(double nowSeconds) {
    if (!impl_->hasWork()) {
        impl_->firstUnsavedAt.reset();
        return;
    }
    if (!impl_->firstUnsavedAt) {
        impl_->firstUnsavedAt = nowSeconds;
        return;
    }
    if (nowSeconds - *impl_->firstUnsavedAt >= kIdleHandOverSeconds) {
        impl_->handOver(false);
    }
}

void PrefStore::commit() {
    if (impl_->hasWork()) {
        impl_->handOver(false);
    }
}

bool PrefStore::flush() {
    impl_->handOver(true);
    return !impl_->retryPending.load(std::memory_order_acquire);
}

}  // namespace rs
