// Asset library: reads the asset file (generated textures, materials, sprites, synthesized clips).
#include "platform/content/AssetLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <span>

#include "platform/content/BindingLoader.h"

namespace rs {

namespace {

// Reads JSON asset files into the library and checks values before they are used. load() takes
// textures, then sprites, materials and clips, because sprites and materials look their textures
// up by name in the library. Entry checks the fields of one item and appends faults to the
// caller's error list; a load succeeds when that list has not grown. Textures and clips are
// gathered as plans first and added once their section's total is within its limit. loadRecords()
// reads separate files of named values and stores them only if the whole file is faultless.
std::string formatted(double value) {
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// One entry of a section. Every field is looked at through here, checked for its kind and range,
// and a fault names the file, the entry and the field; a faulty field reads as its fallback, so
// nothing past the checks ever sees a wrong value.
class Entry {
public:
    // The file name, the error list and the JSON value are held by reference, so an Entry must not
    // outlive them.
    Entry(const std::string& file, std::vector<std::string>& errors, const json& value,
          std::string where)
        : file_(file), errors_(errors), value_(value), where_(std::move(where)) {}

    // False, with an error, for an entry that is not an object with a name; `where` then names
    // it by its place in the section.
    bool start(std::string_view kind, std::initializer_list<std::string_view> fields,
               std::set<std::string, std::less<>>& names) {
        if (!value_.is_object()) {
            fail({}, "every " + std::string(kind) + " is an object");
            return false;
        }
        const json* name = field("name");
        if (name == nullptr || !name->is_string() || name->get_ref<const std::string&>().empty()) {
            fail("name", "every " + std::string(kind) + " needs a name (a text)");
            return false;
        }
        name_ = name->get<std::string>();
        where_ = std::string(kind) + " '" + name_ + "'";
        // A second entry of the same name is reported but still read, so its other faults come out
        // in the same run.
        if (!names.insert(name_).second) {
            fail("name", "another " + std::string(kind) + " has this name");
        }
        // Reports fields the kind does not have, so a misspelt one is not passed over in silence.
        // The name is accepted for every kind without being listed.
        for (const auto& [key, unused] : value_.items()) {
            if (key != "name" &&
                std::find(fields.begin(), fields.end(), std::string_view(key)) == fields.end()) {
                fail(key, "unknown field");
            }
        }
        return true;
    }

    const std::string& name() const { return name_; }

    // Gives nullptr only for an absent field. A field written as null comes back as a JSON null
    // and then fails its check for kind.
    const json* field(const char* key) const {
        const auto it = value_.find(key);
        return it == value_.end() ? nullptr : &*it;
    }

    // An absent field takes the fallback quietly; a value that is no text or not among the options
    // takes it with an error that lists them.
    std::string choice(const char* key, std::string fallback,
                       std::span<const std::string_view> options) {
        const json* value = field(key);
        if (value == nullptr) {
            return fallback;
        }
        if (value->is_string()) {
            const auto& text = value->get_ref<const std::string&>();
            if (std::find(options.begin(), options.end(), std::string_view(text)) !=
                options.end()) {
                return text;
            }
        }
        std::string list;
        for (std::string_view option : options) {
            if (!list.empty()) {
                list += ", ";
            }
            list += option;
        }
        fail(key, "must be one of " + list);
        return fallback;
    }

    double number(const char* key, double fallback, double low, double high) {
        const json* value = field(key);
        if (value == nullptr) {
            return fallback;
        }
        // The range, both ends included, is asked for and then negated, so a value that is not a
        // number would fail as well.
        if (!value->is_number() || !(value->get<double>() >= low && value->get<double>() <= high)) {
            fail(key, "must be a number from " + formatted(low) + " to " + formatted(high));
            return fallback;
        }
        return value->get<double>();
    }

    // A whole number in [low, high]; false, with an error, for anything else.
    bool whole(const json& value, const std::string& where, long long low, long long high,
               long long& out) {
        // The unsigned case goes first because the integer test is true for it too. Comparing with
        // `high` before the cast matters: 18446744073709551615 would turn into -1 as a long long.
        // `high` must not be negative, as its own cast would make it huge. A number written as
        // 16.0 is no integer here and is refused.
        bool fits = false;
        if (value.is_number_unsigned()) {
            const auto v = value.get<unsigned long long>();
            fits = v <= static_cast<unsigned long long>(high) && static_cast<long long>(v) >= low;
        } else if (value.is_number_integer()) {
            const auto v = value.get<long long>();
            fits = v >= low && v <= high;
        }
        if (!fits) {
            fail(where, "must be a whole number from " + std::to_string(low) + " to " +
                            std::to_string(high));
            return false;
        }
        out = value.get<long long>();
        return true;
    }

    // The empty result lets the caller choose: a texture leaves the colour out, a material keeps
    // its default.
    std::optional<Color> colour(const json& value, const std::string& where) {
        Color c;
        if (!readColor(value, c) || !inUnitRange(c)) {
            fail(where, "expected a colour [r, g, b] or [r, g, b, a] of numbers from 0 to 1");
            return std::nullopt;
        }
        return c;
    }

    // The texture the field names, or nullptr with an error.
    const Texture* texture(const char* key, const AssetLibrary& assets) {
        const json* value = field(key);
        if (value == nullptr) {
            return nullptr;
        }
        if (!value->is_string()) {
            fail(key, "expected a texture name");
            return nullptr;
        }
        // An unknown name is reported and still gives nullptr, so the sprite or material is made
        // without a texture.
        const Texture* found = assets.find<Texture>(value->get_ref<const std::string&>());
        if (found == nullptr) {
            fail(key, "no texture named '" + value->get<std::string>() + "'");
        }
        return found;
    }

    void fail(const std::string& fieldName, const std::string& message) {
        errors_.push_back(file_ + ": " + where_ +
                          (fieldName.empty() ? "" : ", field '" + fieldName + "'") + ": " +
                          message);
    }

private:
    static bool inUnitRange(const Color& c) {
        for (float v : {c.r, c.g, c.b, c.a}) {
            if (!(v >= 0.0f && v <= 1.0f)) {
                return false;
            }
        }
        return true;
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
    const json& value_;
    std::string where_;
    std::string name_;
};

// Procedural textures keep the repository free of binary art: stripes, checks, flames,
// camouflage and the other wraps, flat colours, gradients, the colour picker's
// hue/saturation/value field and the icons' shapes. `cells` sets how many repeats fit across.
// The sides and `cells` are at most 4096, so x * cells stays far inside an int.
Color mix(const Color& a, const Color& b, float t) {
    // A t of 0 gives a and 1 gives b, alpha included. t is not clamped, so callers keep it in
    // 0..1.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// Hue, saturation and value, each 0..1, as an opaque colour.
Color fromHsv(float hue, float saturation, float value) {
    // The hue wraps round, so 1 is the same red as 0. h then counts the six sectors of the colour
    // wheel and f is the place within one.
    const float h = (hue - std::floor(hue)) * 6.0f;
    const float f = h - std::floor(h);
    const float p = value * (1 - saturation);
    const float q = value * (1 - saturation * f);
    const float t = value * (1 - saturation * (1 - f));
    // A hue of 0.5 at full saturation and value gives h = 3, f = 0, p = 0 and q = 1, hence cyan
    // (0, 1, 1). The remainder brings an h that rounds up to 6 back to sector 0.
    switch (static_cast<int>(h) % 6) {
        case 0:
            return {value, t, p, 1};
        case 1:
            return {q, value, p, 1};
        case 2:
            return {p, value, t, 1};
        case 3:
            return {p, q, value, 1};
        case 4:
            return {t, p, value, 1};
        default:
            return {value, p, q, 1};
    }
}

// The colour of one pixel; u and v run 0..1 across and up the texture.
// The generated textures' patterns, in the order of their names. Solid, bands and dashes are
// the first colour all over.
enum class Pattern {
    Solid,
    Stripes,
    Bands,
    Checker,
    Gradient,
    Diagonal,
    Dots,
    Zigzag,
    Flames,
    Camouflage,
    Hsv,
    Rings,
    Bars,
    Sun,
    Dashes,
    Windows
};
// patternNamed() casts a place in this list to a Pattern, so a new name has to stand where its
// enumerator does.
constexpr std::array<std::string_view, 16> patternNames = {
    "solid",  "stripes",    "bands", "checker", "gradient", "diagonal", "dots",   "zigzag",
    "flames", "camouflage", "hsv",   "rings",   "bars",     "sun",      "dashes", "windows"};

// The result depends on the arguments alone. Stripes, checks and the gradient count in whole
// pixels from x and y, the other patterns use u and v. Solid, Bands and Dashes match no branch and
// reach the last return.
Color pixelOf(Pattern pattern, int x, int y, int w, int h, float u, float v,
              const std::vector<Color>& colors, int cells) {
    constexpr float pi = 3.14159265358979f;
    // A missing colour repeats the one before it, so with a single colour given a two-colour
    // pattern comes out flat instead of reading past the list.
    const Color a = colors.empty() ? Color{} : colors[0];
    const Color b = colors.size() > 1 ? colors[1] : a;
    const Color c = colors.size() > 2 ? colors[2] : b;
    const float n = static_cast<float>(cells);
    if (pattern == Pattern::Stripes) {
        // Whole-number division finds the stripe: at 16 pixels and 4 cells, x 0..3 is stripe 0 in
        // the first colour and x 4..7 is stripe 1 in the second.
        return ((x * cells / w) % 2 == 0) ? a : b;
    }
    if (pattern == Pattern::Windows) {
        // One window of a façade: the wall, a sill under the window and its frame, then the
        // glass, darker towards its top where it reflects less sky.
        const bool glass = u > 0.2f && u < 0.8f && v > 0.34f && v < 0.84f;
        // The frame's rectangle takes in the glass as well, so the glass has to be asked about
        // first.
        const bool frame = u > 0.16f && u < 0.84f && v > 0.3f && v < 0.88f;
        const bool sill = u > 0.13f && u < 0.87f && v > 0.25f && v <= 0.3f;
        if (glass) {
            // v runs from 0.34 to 0.84 over the glass, which makes the last argument 0..1 from its
            // bottom to its top.
            return mix(b, {b.r * 0.6f, b.g * 0.6f, b.b * 0.7f, b.a}, (v - 0.34f) / 0.5f);
        }
        return frame || sill ? c : a;
    }
    if (pattern == Pattern::Checker) {
        // Column and row are added and the sum's parity decides. At 16 by 16 with 4 cells, pixel
        // (5, 2) gives 1 + 0, the second colour, and (5, 6) gives 1 + 1, the first.
        return (((x * cells / w) + (y * cells / h)) % 2 == 0) ? a : b;
    }
    if (pattern == Pattern::Gradient) {
        // Taken from y, so the last row is exactly the second colour. A texture one pixel high
        // would divide by zero and takes the first colour.
        return mix(a, b, h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0);
    }
    if (pattern == Pattern::Diagonal) {
        // u + v runs from 0 to 2, so there are twice `cells` bands from corner to corner.
        return static_cast<int>((u + v) * n) % 2 == 0 ? a : b;
    }
    if (pattern == Pattern::Dots) {
        // The offset from the middle of the pixel's cell, -0.5 to 0.5 each way. The limit of 0.09
        // is a radius of 0.3 cells, squared.
        const float du = u * n - std::floor(u * n) - 0.5f;
        const float dv = v * n - std::floor(v * n) - 0.5f;
        return du * du + dv * dv < 0.09f ? b : a;
    }
    if (pattern == Pattern::Zigzag) {
        // The tooth is 0.5 at a cell's edges and 0 in its middle. Scaled by 2 / n it shifts the
        // bands by up to one band's height, which bends their straight edges into a zigzag.
        const float tooth = std::abs(u * n - std::floor(u * n) - 0.5f);
        return (static_cast<int>(std::floor((v + tooth * 2 / n) * n)) % 2 == 0) ? a : b;
    }
    if (pattern == Pattern::Flames) {
        // Tongues rising from the bottom edge: the outer flame, then its hotter core.
        const float edge = 0.38f + 0.26f * std::abs(std::sin(u * n * pi)) +
                           0.08f * std::sin(u * n * 3.3f * pi + 1.0f);
        // The core fills the lower 55 percent of the flame and lies inside it, so it is tested
        // before the flame.
        if (v < edge * 0.55f) {
            return c;
        }
        return v < edge ? b : a;
    }
    if (pattern == Pattern::Camouflage) {
        // Overlapping waves cut into bands: blotches of every colour given, without a seed.
        const float k = n * pi;
        // The five waves have heights of 1, 1, 1, 1 and 0.6, so the sum stays within 4.6 either
        // way. That is where the 4.6 and 9.2 below come from; changing a wave means changing them.
        const float wave = std::sin(u * k * 2.1f + 0.7f) + std::sin(v * k * 1.7f + 2.1f) +
                           std::sin((u + v) * k * 1.3f) + std::sin((u - v) * k * 2.9f + 0.3f) +
                           0.6f * std::sin(u * k * 5.3f + v * k * 4.1f);
        // The cap just below 1 keeps the index inside the list: with 4 colours, 0.999 * 4 = 3.996
        // picks colour 3, where 1 would pick a fifth.
        const float t = std::clamp((wave + 4.6f) / 9.2f, 0.0f, 0.999f);
        const size_t bands = std::max<size_t>(colors.size(), 1);
        return colors.empty() ? Color{}
                              : colors[static_cast<size_t>(t * static_cast<float>(bands))];
    }
    if (pattern == Pattern::Hsv) {
        // Hue across; up the field from black through the full colour to white.
        return v < 0.5f ? fromHsv(u, 1, v * 2) : fromHsv(u, 2 - v * 2, 1);
    }
    if (pattern == Pattern::Rings) {
        // Doubled, so the middle of each side lies at 1. The corners reach about 1.41 and keep the
        // first colour, like everything beyond 0.95.
        const float r = std::hypot(u - 0.5f, v - 0.5f) * 2;
        return r > 0.95f ? a : (static_cast<int>(r * n) % 2 == 0 ? b : c);
    }
    if (pattern == Pattern::Bars) {
        // Leaves a margin of 8 percent at the left and right. Only odd rows are drawn, so 4 cells
        // give two bars, in rows 1 and 3 from the bottom.
        const bool inside = std::abs(u - 0.5f) < 0.42f;
        return inside && static_cast<int>(v * n) % 2 == 1 ? b : a;
    }
    if (pattern == Pattern::Sun) {
        const float r = std::hypot(u - 0.5f, v - 0.5f);
        // The cosine of n times the angle peaks n times round the circle, once for each ray. As n
        // is whole, the rays meet without a seam where atan2 jumps from pi to -pi.
        const float ray = std::cos(std::atan2(v - 0.5f, u - 0.5f) * n);
        return r < 0.22f || (r < 0.45f && ray > 0.6f) ? b : a;
    }
    return a;
}

// The pattern is named once a texture, not once a pixel: a texture of the city has hundreds of
// thousands of them.
Pattern patternNamed(std::string_view name) {
    // An unknown name gives Solid without an error; load() passes its names through choice()
    // first, which has reported it by then.
    const auto named = std::find(patternNames.begin(), patternNames.end(), name);
    return named == patternNames.end() ? Pattern::Solid
                                       : static_cast<Pattern>(named - patternNames.begin());
}

// Fills the pixels row by row from v near 0 upwards. u and v are taken at pixel centres, so in a
// texture 16 wide the first u is 0.03125 and neither 0 nor 1 occurs.
std::vector<Color> paint(Pattern pattern, int w, int h, const std::vector<Color>& colors,
                         int cells) {
    std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(w);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(h);
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                pixelOf(pattern, x, y, w, h, u, v, colors, cells);
        }
    }
    return pixels;
}

// Read first and made only once the whole file is known to stay inside its limits.
struct TexturePlan {
    std::string name;
    // These defaults stand when the file leaves a field out or gives a faulty one. A tile size of
    // 0 remains when the entry sets none.
    int width = 16;
    int height = 16;
    Pattern pattern = Pattern::Solid;
    std::vector<Color> colors;
    int cells = 4;
    float tileWidth = 0;
    float tileHeight = 0;
};

// Holds a clip's settings until the length of all the file's clips together is known.
struct ClipPlan {
    std::string name;
    double seconds = 0.1;
    ToneShape shape;
};

}  // namespace

// Records are keyed by the address of the type object, so a caller must ask with the very object
// used for loading; an equal copy finds nothing. The pointer leads into the library's own map, and
// a later load for the same type changes what it shows.
const NamedRecords* AssetLibrary::records(const ValueType& type) const {
    auto it = records_.find(&type);
    return it == records_.end() ? nullptr : &it->second;
}

// Each entry is loaded once into a scratch object just to bring out its faults; what is stored is
// the entry's JSON. When anything fails, the records held before for this type stay as they were.
// `withScratch` has to call the function it is given with an object of the type.
bool AssetLibrary::loadRecords(
    const std::string& path, const std::string& list, const std::string& kind,
    const ValueType& type,
    const std::function<void(const std::function<void(void*)>&)>& withScratch,
    std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::ifstream in(path);
    // Exceptions are switched off for the parse, so broken JSON comes back as a discarded value,
    // which is tested below.
    const json doc = in ? json::parse(in, nullptr, false) : json();
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    // The order matters: indexing a const JSON object by a key it lacks is undefined, so
    // contains() has to come before the list is touched.
    if (doc.is_discarded() || !doc.is_object() || !doc.contains(list) || !doc[list].is_array()) {
        errors.push_back(path + ": expected an object with a \"" + list + "\" list");
        return false;
    }
    NamedRecords read{kind, {}};
    LoadContext ctx(*this, path);
    const json& entries = doc[list];
    for (size_t i = 0; i < entries.size(); ++i) {
        const json& e = entries[i];
        // Errors name the entry by its place until its name has been read. The field is cleared
        // because the entry before may have left one set.
        ctx.objectPath = list + "[" + std::to_string(i) + "]";
        ctx.field.clear();
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string() ||
            e["name"].get_ref<const std::string&>().empty()) {
            ctx.fail("every entry needs a \"name\" (a text)");
            continue;
        }
        const std::string& name = e["name"].get_ref<const std::string&>();
        ctx.objectPath = name;
        ctx.field = kind;
        if (!e.contains(kind)) {
            ctx.fail("missing");
            continue;
        }
        // An entry names no other: a chain of them could loop.
        if (e[kind].is_object() && e[kind].contains("use")) {
            ctx.field = kind + ".use";
            ctx.fail("an entry is written out, not made from another");
            continue;
        }
        withScratch([&](void* scratch) { loadValue(type, e[kind], scratch, ctx, std::nullopt); });
        // The first of two entries with one name is kept, though the error means that nothing of
        // this file is stored.
        if (!read.entries.emplace(name, e[kind]).second) {
            ctx.field.clear();
            ctx.fail("another entry has this name");
        }
    }
    for (const std::string& error : ctx.errors()) {
        errors.push_back(error);
    }
    // Compared with the count at the start, so faults already in the caller's list do not fail
    // this file.
    if (errors.size() != before) {
        return false;
    }
    records_[&type] = std::move(read);
    return true;
}

bool AssetLibrary::loadFile(const std::string& path, std::vector<std::string>& errors) {
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    return load(in, path, errors);
}

bool AssetLibrary::load(std::istream& in, const std::string& file,
                        std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back(file + ": not a valid JSON object");
        return false;
    }
    // Every value is checked before use, so nothing here should throw; should a check ever miss,
    // the fault is still the file's, reported like every other.
    try {
        // Static because section() returns a reference: the empty list given for an absent section
        // has to outlive the call.
        static const json kNone = json::array();
        auto section = [&](const char* name) -> const json& {
            const auto it = doc.find(name);
            return it != doc.end() && it->is_array() ? *it : kNone;
        };
        for (const auto& [key, value] : doc.items()) {
            if (key != "textures" && key != "sprites" && key != "materials" && key != "clips") {
                errors.push_back(file + ": unknown section '" + key + "'");
            } else if (!value.is_array()) {
                errors.push_back(file + ": section '" + key + "' must be a list");
            } else if (value.size() > kMaxEntriesPerSection) {
                errors.push_back(file + ": section '" + key + "' has " +
                                 std::to_string(value.size()) + " entries, more than " +
                                 std::to_string(kMaxEntriesPerSection));
            }
        }
        // Stops before any entry is read, so the loops below run only over known sections that are
        // lists of a permitted length.
        if (errors.size() != before) {
            return false;
        }
        std::set<std::string, std::less<>> names;
        std::vector<TexturePlan> plans;
        long long pixels = 0;
        const json& textures = section("textures");
        for (size_t i = 0; i < textures.size(); ++i) {
            Entry t(file, errors, textures[i], "textures[" + std::to_string(i) + "]");
            if (!t.start("texture", {"size", "pattern", "colors", "cells", "tile"}, names)) {
                continue;
            }
            // The reference holds for this turn of the loop only, since the next emplace_back may
            // move the plans.
            TexturePlan& plan = plans.emplace_back();
            plan.name = t.name();
            if (const json* size = t.field("size")) {
                long long w = 0, h = 0;
                if (!size->is_array() || size->size() != 2) {
                    t.fail("size", "must be [width, height]");
                } else if (t.whole((*size)[0], "size[0]", 1, kMaxTextureSide, w) &&
                           t.whole((*size)[1], "size[1]", 1, kMaxTextureSide, h)) {
                    plan.width = static_cast<int>(w);
                    plan.height = static_cast<int>(h);
                }
            }
            if (const json* list = t.field("colors")) {
                if (!list->is_array() || list->size() > kMaxTextureColors) {
                    t.fail("colors", "must be a list of at most " +
                                         std::to_string(kMaxTextureColors) + " colours");
                } else {
                    for (size_t c = 0; c < list->size(); ++c) {
                        // A faulty colour is reported and left out, and the loop goes on so that
                        // further faults in the list show up too.
                        if (auto colour =
                                t.colour((*list)[c], "colors[" + std::to_string(c) + "]")) {
                            plan.colors.push_back(*colour);
                        }
                    }
                }
            }
            plan.pattern = patternNamed(t.choice("pattern", "solid", patternNames));
            long long cells = plan.cells;
            if (const json* value = t.field("cells");
                value != nullptr && t.whole(*value, "cells", 1, kMaxTextureSide, cells)) {
                plan.cells = static_cast<int>(cells);
            }
            if (const json* tile = t.field("tile")) {
                // The kind is tested before the value is fetched, because get<double>() throws on
                // a text.
                if (!tile->is_array() || tile->size() != 2 || !(*tile)[0].is_number() ||
                    !(*tile)[1].is_number() || !((*tile)[0].get<double>() >= kMinTile) ||
                    !((*tile)[0].get<double>() <= kMaxTile) ||
                    !((*tile)[1].get<double>() >= kMinTile) ||
                    !((*tile)[1].get<double>() <= kMaxTile)) {
                    t.fail("tile", "must be [width, height] in metres, each from " +
                                       formatted(kMinTile) + " to " + formatted(kMaxTile));
                } else {
                    plan.tileWidth = (*tile)[0].get<float>();
                    plan.tileHeight = (*tile)[1].get<float>();
                }
            }
            // Widened before multiplying and summed as a long long: 128 textures of 4096 by 4096
            // already pass the range of an int.
            pixels += static_cast<long long>(plan.width) * plan.height;
        }
        // Over the limit no texture of the file is added, so sprites and materials that name one
        // may report it as unknown as well.
        if (pixels > kMaxPixelsPerFile) {
            errors.push_back(file + ": section 'textures': its textures hold " +
                             std::to_string(pixels) + " pixels, more than " +
                             std::to_string(kMaxPixelsPerFile) + " in all");
        } else {
            for (const TexturePlan& plan : plans) {
                // The function holds its own copy of the plan, as the list of plans ends with this
                // call while the texture lives on in the library.
                auto texture = std::make_unique<Texture>(
                    plan.name, plan.width, plan.height, std::function<std::vector<Color>()>([plan] {
                        return paint(plan.pattern, plan.width, plan.height, plan.colors,
                                     plan.cells);
                    }));
                texture->tileWidth = plan.tileWidth;
                texture->tileHeight = plan.tileHeight;
                add(std::move(texture));
            }
        }
        // Names have to differ within a section only: a sprite may bear a texture's name, but not
        // another sprite's.
        names.clear();
        const json& sprites = section("sprites");
        for (size_t i = 0; i < sprites.size(); ++i) {
            Entry s(file, errors, sprites[i], "sprites[" + std::to_string(i) + "]");
            if (!s.start("sprite", {"texture"}, names)) {
                continue;
            }
            auto sprite = std::make_unique<Sprite>();
            sprite->name = s.name();
            sprite->texture = s.texture("texture", *this);
            add(std::move(sprite));
        }
        names.clear();
        const json& materials = section("materials");
        for (size_t i = 0; i < materials.size(); ++i) {
            Entry m(file, errors, materials[i], "materials[" + std::to_string(i) + "]");
            if (!m.start("material", {"color", "texture"}, names)) {
                continue;
            }
            auto material = std::make_unique<Material>();
            material->name = m.name();
            if (const json* color = m.field("color")) {
                // A faulty colour leaves the material with the one it was constructed with.
                material->color = m.colour(*color, "color").value_or(material->color);
            }
            material->mainTexture = m.texture("texture", *this);
            add(std::move(material));
        }
        names.clear();
        std::vector<ClipPlan> clipPlans;
        double seconds = 0;
        const json& clips = section("clips");
        for (size_t i = 0; i < clips.size(); ++i) {
            Entry c(file, errors, clips[i], "clips[" + std::to_string(i) + "]");
            if (!c.start("clip",
                         {"wave", "tone", "notes", "chord", "glide", "pulse", "decay", "seconds"},
                         names)) {
                continue;
            }
            ClipPlan& plan = clipPlans.emplace_back();
            plan.name = c.name();
            ToneShape& shape = plan.shape;
            constexpr std::array<std::string_view, 4> waves = {"sine", "square", "triangle",
                                                               "noise"};
            shape.wave = c.choice("wave", "sine", waves);
            // The single pitch goes in first and a valid "notes" list replaces it. A tone of 0 is
            // accepted, whereas each pitch in the list must be above 0.
            shape.notes = {static_cast<float>(c.number("tone", 440, 0, kMaxTone))};
            if (const json* notes = c.field("notes")) {
                if (!notes->is_array() || notes->empty() || notes->size() > kMaxClipNotes) {
                    c.fail("notes", "must be a list of 1 to " + std::to_string(kMaxClipNotes) +
                                        " pitches in Hz");
                } else {
                    shape.notes.clear();
                    for (size_t n = 0; n < notes->size(); ++n) {
                        const json& note = (*notes)[n];
                        if (!note.is_number() ||
                            !(note.get<double>() > 0 && note.get<double>() <= kMaxTone)) {
                            c.fail("notes[" + std::to_string(n) + "]",
                                   "must be a pitch above 0 and at most " + formatted(kMaxTone) +
                                       " Hz");
                            // One bad pitch discards those read before it and puts 440 Hz back, so
                            // the shape is left neither half filled nor empty. The rest of the
                            // list is not checked.
                            shape.notes = {440};
                            break;
                        }
                        shape.notes.push_back(static_cast<float>(note.get<double>()));
                    }
                }
            }
            if (const json* chord = c.field("chord")) {
                if (chord->is_boolean()) {
                    shape.chord = chord->get<bool>();
                } else {
                    c.fail("chord", "must be true or false");
                }
            }
            shape.glide = static_cast<float>(c.number("glide", shape.glide, 0, kMaxGlide));
            shape.pulse = static_cast<float>(c.number("pulse", shape.pulse, 0, kMaxPulse));
            shape.decay = static_cast<float>(c.number("decay", shape.decay, 0, kMaxDecay));
            plan.seconds = c.number("seconds", plan.seconds, 0, kMaxClipSeconds);
            seconds += plan.seconds;
        }
        // The sum counts the default of 0.1 seconds for clips that give no length. Over the limit
        // none of the file's clips is added.
        if (seconds > kMaxClipSecondsPerFile) {
            errors.push_back(file + ": section 'clips': its clips last " + formatted(seconds) +
                             " seconds, more than " + formatted(kMaxClipSecondsPerFile) +
                             " in all");
        } else {
            for (const ClipPlan& plan : clipPlans) {
                // Only the shape is stored here; the samples are made when they are first asked
                // for, so loading many clips stays cheap.
                add(std::make_unique<AudioClip>(
                    AudioClip::synth(plan.name, plan.seconds, plan.shape)));
            }
        }
    } catch (const json::exception& e) {
        errors.push_back(file + ": " + e.what());
    }
    // Tells whether this call added errors. Assets added before or after a fault stay in the
    // library even when the answer is false.
    return errors.size() == before;
}

}  // namespace rs
