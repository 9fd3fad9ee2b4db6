// Asset library: reads the asset file (generated textures, materials, sprites, synthesized clips).
#include "platform/content/AssetLibrary.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/content/BindingLoader.h"

namespace rs {

namespace {

struct Reader {
    std::string file;
    std::vector<std::string>& errors;
    std::string entry;

    void fail(const std::string& message) {
        errors.push_back(file + ": " + entry + ": " + message);
    }

    bool color(const json& j, Color& out) {
        if (!readColor(j, out)) {
            fail("expected a colour [r, g, b] or [r, g, b, a]");
            return false;
        }
        return true;
    }

    std::string text(const json& j, const char* key, const std::string& fallback = {}) {
        if (!j.contains(key)) {
            return fallback;
        }
        if (!j[key].is_string()) {
            fail(std::string("'") + key + "' must be a text");
            return fallback;
        }
        return j[key].get<std::string>();
    }

    double number(const json& j, const char* key, double fallback) {
        if (!j.contains(key)) {
            return fallback;
        }
        if (!j[key].is_number()) {
            fail(std::string("'") + key + "' must be a number");
            return fallback;
        }
        return j[key].get<double>();
    }
};

// Procedural textures keep the repository free of binary art: stripes and checks for wraps,
// flat colours, and gradients.
std::vector<Color> paint(const std::string& pattern, int w, int h, const std::vector<Color>& colors,
                         int cells) {
    std::vector<Color> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    Color a = colors.empty() ? Color{} : colors[0];
    Color b = colors.size() > 1 ? colors[1] : a;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color c = a;
            if (pattern == "stripes") {
                c = ((x * cells / w) % 2 == 0) ? a : b;
            } else if (pattern == "checker") {
                c = (((x * cells / w) + (y * cells / h)) % 2 == 0) ? a : b;
            } else if (pattern == "gradient") {
                float t = h > 1 ? static_cast<float>(y) / static_cast<float>(h - 1) : 0;
                c = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                     a.a + (b.a - a.a) * t};
            }
            pixels[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = c;
        }
    }
    return pixels;
}

}  // namespace

bool AssetLibrary::loadFile(const std::string& path, std::vector<std::string>& errors) {
    size_t before = errors.size();
    std::ifstream in(path);
    if (!in) {
        errors.push_back(path + ": cannot be read");
        return false;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        errors.push_back(path + ": not a valid JSON object");
        return false;
    }
    Reader r{path, errors, {}};
    for (const auto& [key, value] : doc.items()) {
        if (key != "textures" && key != "sprites" && key != "materials" && key != "clips") {
            errors.push_back(path + ": unknown section '" + key + "'");
        } else if (!value.is_array()) {
            errors.push_back(path + ": section '" + key + "' must be a list");
        }
    }
    auto section = [&](const char* name) {
        return doc.contains(name) && doc[name].is_array() ? doc[name] : json::array();
    };
    for (const auto& t : section("textures")) {
        r.entry = "texture '" + r.text(t, "name") + "'";
        int w = 16, h = 16;
        if (t.contains("size")) {
            if (!t["size"].is_array() || t["size"].size() != 2 ||
                !t["size"][0].is_number_integer() || !t["size"][1].is_number_integer()) {
                r.fail("'size' must be [width, height]");
            } else {
                w = std::max(1, t["size"][0].get<int>());
                h = std::max(1, t["size"][1].get<int>());
            }
        }
        std::vector<Color> colors;
        for (const auto& c : t.value("colors", json::array())) {
            Color col;
            if (r.color(c, col)) {
                colors.push_back(col);
            }
        }
        std::string pattern = r.text(t, "pattern", "solid");
        if (pattern != "solid" && pattern != "stripes" && pattern != "checker" &&
            pattern != "gradient") {
            r.fail("unknown pattern '" + pattern + "'");
        }
        auto cells = static_cast<int>(r.number(t, "cells", 4));
        add(std::make_unique<Texture>(r.text(t, "name"), w, h,
                                      paint(pattern, w, h, colors, std::max(cells, 1))));
    }
    for (const auto& s : section("sprites")) {
        r.entry = "sprite '" + r.text(s, "name") + "'";
        auto sprite = std::make_unique<Sprite>();
        sprite->name = r.text(s, "name");
        if (s.contains("texture")) {
            sprite->texture = find<Texture>(r.text(s, "texture"));
            if (sprite->texture == nullptr) {
                r.fail("no texture named '" + r.text(s, "texture") + "'");
            }
        }
        add(std::move(sprite));
    }
    for (const auto& m : section("materials")) {
        r.entry = "material '" + r.text(m, "name") + "'";
        auto material = std::make_unique<Material>();
        material->name = r.text(m, "name");
        if (m.contains("color")) {
            r.color(m["color"], material->color);
        }
        if (m.contains("texture")) {
            material->mainTexture = find<Texture>(r.text(m, "texture"));
            if (material->mainTexture == nullptr) {
                r.fail("no texture named '" + r.text(m, "texture") + "'");
            }
        }
        add(std::move(material));
    }
    for (const auto& c : section("clips")) {
        r.entry = "clip '" + r.text(c, "name") + "'";
        std::string wave = r.text(c, "wave", "sine");
        if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "noise") {
            r.fail("unknown wave '" + wave + "'");
        }
        ToneShape shape;
        shape.wave = wave;
        shape.notes = {static_cast<float>(r.number(c, "tone", 440))};
        if (c.contains("notes")) {
            shape.notes.clear();
            if (!c["notes"].is_array() || c["notes"].empty()) {
                r.fail("'notes' must be a list of pitches in Hz");
            }
            for (const auto& note : c.value("notes", json::array())) {
                if (!note.is_number() || note.get<double>() <= 0) {
                    r.fail("'notes' must be a list of pitches in Hz");
                    break;
                }
                shape.notes.push_back(note.get<float>());
            }
        }
        if (c.contains("chord") && !c["chord"].is_boolean()) {
            r.fail("'chord' must be true or false");
        }
        shape.chord = c.contains("chord") && c["chord"].is_boolean() && c["chord"].get<bool>();
        shape.glide = static_cast<float>(r.number(c, "glide", 1));
        shape.pulse = static_cast<float>(r.number(c, "pulse", 0));
        shape.decay = static_cast<float>(r.number(c, "decay", 0));
        add(std::make_unique<AudioClip>(
            AudioClip::synth(r.text(c, "name"), r.number(c, "seconds", 0.1), shape)));
    }
    return errors.size() == before;
}

}  // namespace rs
