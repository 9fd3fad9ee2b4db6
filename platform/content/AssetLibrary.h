// Asset library: the shared textures, sprites, materials and clips, alive for the whole process.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/content/ContentJson.h"
#include "platform/core/Describe.h"
#include "platform/render/Assets.h"

namespace rs {

// The entries of a file of named records of one type (each vehicle's tuning), checked when the
// file is read and read again into every binding that names one ({"use": NAME}).
struct NamedRecords {
    // The word the entries go by in messages: "tuning".
    std::string kind;
    std::map<std::string, json, std::less<>> entries;

    const json* find(std::string_view name) const {
        auto it = entries.find(name);
        return it == entries.end() ? nullptr : &it->second;
    }
};

class AssetLibrary {
public:
    template <class T>
    static constexpr bool holds = std::is_same_v<T, Texture> || std::is_same_v<T, Sprite> ||
                                  std::is_same_v<T, Material> || std::is_same_v<T, AudioClip>;

    template <class T>
    static constexpr std::string_view kind() {
        if constexpr (std::is_same_v<T, Texture>) {
            return "texture";
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return "sprite";
        } else if constexpr (std::is_same_v<T, Material>) {
            return "material";
        } else {
            return "audio clip";
        }
    }

    // The most an asset file may ask for: anything larger is refused as a fault of the file,
    // never tried (a texture of 100000 × 100000 would not fit in memory).
    static constexpr int kMaxTextureSide = 4096;
    static constexpr long long kMaxPixelsPerFile = 4096LL * 4096;
    static constexpr double kMaxClipSeconds = 60;
    static constexpr double kMaxClipSecondsPerFile = 600;
    static constexpr double kMaxTone = 20000;
    static constexpr std::size_t kMaxClipNotes = 16;
    static constexpr double kMaxGlide = 16;
    static constexpr double kMaxPulse = 100;
    static constexpr double kMaxDecay = 1000;
    static constexpr std::size_t kMaxEntriesPerSection = 1024;
    static constexpr std::size_t kMaxTextureColors = 16;
    // Metres of surface one repeat of a tiled texture covers.
    static constexpr double kMinTile = 0.01;
    static constexpr double kMaxTile = 1000;

    // Reads an asset file; false with messages naming the file, the entry and the field. Every
    // value is checked for its kind and range before it is used.
    bool loadFile(const std::string& path, std::vector<std::string>& errors);
    // The same from a stream; `file` names it in the messages.
    bool load(std::istream& in, const std::string& file, std::vector<std::string>& errors);

    // Reads a file of named records of type R, {LIST: [{"name": N, KIND: {FIELD: VALUE, …}, …}]}
    // (other keys of an entry are notes for people and tests), every value checked as a scene's
    // would be; false with messages naming the file, the entry and the field. A record binding
    // of type R in a scene file may then name an entry: {"use": N}.
    template <class R>
    bool loadRecords(const std::string& path, const std::string& list, const std::string& kind,
                     std::vector<std::string>& errors) {
        return loadRecords(
            path, list, kind, valueTypeOf<R>(),
            [](const std::function<void(void*)>& read) {
                R scratch;
                read(&scratch);
            },
            errors);
    }
    // The named records of a record type, or nullptr when none were loaded.
    const NamedRecords* records(const ValueType& type) const;

    template <class T>
    T* find(std::string_view name) const {
        const auto& table = tableOf<T>();
        auto it = table.find(name);
        return it == table.end() ? nullptr : it->second.get();
    }

    template <class T>
    T& add(std::unique_ptr<T> asset) {
        T& ref = *asset;
        tableOf<T>()[nameOf(*asset)] = std::move(asset);
        return ref;
    }

private:
    template <class T>
    using Table = std::map<std::string, std::unique_ptr<T>, std::less<>>;

    template <class T>
    Table<T>& tableOf() {
        return const_cast<Table<T>&>(std::as_const(*this).tableOf<T>());
    }
    template <class T>
    const Table<T>& tableOf() const {
        if constexpr (std::is_same_v<T, Texture>) {
            return textures_;
        } else if constexpr (std::is_same_v<T, Sprite>) {
            return sprites_;
        } else if constexpr (std::is_same_v<T, Material>) {
            return materials_;
        } else {
            return clips_;
        }
    }
    bool loadRecords(const std::string& path, const std::string& list, const std::string& kind,
                     const ValueType& type,
                     const std::function<void(const std::function<void(void*)>&)>& withScratch,
                     std::vector<std::string>& errors);

    static std::string nameOf(const Texture& t) { return t.name(); }
    template <class T>
    static std::string nameOf(const T& asset) {
        return asset.name;
    }

    Table<Texture> textures_;
    Table<Sprite> sprites_;
    Table<Material> materials_;
    Table<AudioClip> clips_;
    std::map<const ValueType*, NamedRecords> records_;
};

}  // namespace rs
