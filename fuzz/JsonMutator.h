// Structure-aware mutation for the JSON loaders: valid JSON with one field, kind, reference or
// nesting changed, since random bytes almost never get past the parser.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

// Produces the next fuzz input from the current one by editing its JSON tree. mutateJson parses
// the bytes, survey lists the document's nodes, and each of one to three rounds picks a node and
// changes it by kind, reusing texts, keys and whole subtrees that the document already holds. The
// survey points into the tree, so it is taken again after each round. Bytes that do not parse,
// documents nested too deeply, results too long for the buffer and a random eighth of the rest go
// to libFuzzer's byte mutator instead.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace rs::fuzz {

using json = nlohmann::json;

// Deeper documents are left to the byte mutator: copying and printing them recurse.
inline constexpr int kMaxMutatedDepth = 200;

// Points into the surveyed document without owning it; an edit that erases, moves or replaces an
// enclosing value leaves the pointer stale.
struct Node {
    json* value;
    int depth;
};

// Every node, the texts and keys in use (the names and paths a reference may point at), and
// how deep the document goes, found without recursing.
struct Survey {
    // Holds at least the root, so picking from it needs no check for empty.
    std::vector<Node> nodes;
    // Copies, unlike the nodes, so they stay usable while the document is being edited. Repeats
    // are kept, which makes a frequent text likelier to be picked.
    std::vector<std::string> texts;
    std::vector<std::string> keys;
    int depth = 0;
};

// Walks the tree with an explicit stack. The root has depth 0, so {"a":[1]} gives three nodes, one
// key and depth 2.
inline Survey survey(json& doc) {
    Survey found;
    std::vector<Node> pending{{&doc, 0}};
    while (!pending.empty()) {
        Node node = pending.back();
        pending.pop_back();
        found.nodes.push_back(node);
        found.depth = std::max(found.depth, node.depth);
        if (node.value->is_string()) {
            found.texts.push_back(node.value->get<std::string>());
        } else if (node.value->is_object()) {
            for (auto& [key, child] : node.value->items()) {
                found.keys.push_back(key);
                pending.push_back({&child, node.depth + 1});
            }
        } else if (node.value->is_array()) {
            for (json& child : *node.value) {
                pending.push_back({&child, node.depth + 1});
            }
        }
    }
    return found;
}

// Values at and around the limits the loaders check.
inline json interestingNumber(std::mt19937& random) {
    // Built once, on the first call. The step past int's maximum is added as long long, because
    // the same sum in int would overflow.
    static const json kNumbers[] = {0,
                                    -1,
                                    1,
                                    2,
                                    63,
                                    64,
                                    65,
                                    4096,
                                    4097,
                                    100000,
                                    std::numeric_limits<int>::max(),
                                    static_cast<long long>(std::numeric_limits<int>::max()) + 1,
                                    std::numeric_limits<long long>::min(),
                                    std::numeric_limits<unsigned long long>::max(),
                                    0.5,
                                    -0.5,
                                    60.0,
                                    60.001,
                                    1e12,
                                    1e300,
                                    -1e300,
                                    1e-300};
    return kNumbers[random() % std::size(kNumbers)];
}

// The list must not be empty, since its size is the divisor. The result refers into the list and
// lives no longer than it.
template <class List>
const auto& pick(const List& list, std::mt19937& random) {
    return list[random() % list.size()];
}

// Draws evenly from seven kinds: null, boolean, number, text, empty array, empty object, or a copy
// of an existing node.
inline json anyValue(const Survey& found, std::mt19937& random) {
    switch (random() % 7) {
        case 0:
            return nullptr;
        case 1:
            return random() % 2 == 0;
        case 2:
            return interestingNumber(random);
        case 3:
            return found.texts.empty() ? json("") : json(pick(found.texts, random));
        case 4:
            return json::array();
        case 5:
            return json::object();
        default:
            // Returned as a separate copy, so even the root can be placed inside one of its own
            // descendants without forming a cycle.
            return *pick(found.nodes, random).value;
    }
}

inline void mutateText(json& value, const Survey& found, std::mt19937& random) {
    // Copied out first, because the cases below overwrite the value it came from.
    std::string text = value.get<std::string>();
    switch (random() % 5) {
        case 0:
            // Another name or path of the document: a reference to something else.
            value = found.texts.empty() ? "" : pick(found.texts, random);
            break;
        case 1:
            // A key standing where a text is expected.
            value = found.keys.empty() ? "" : pick(found.keys, random);
            break;
        case 2:
            // Extends the text like a path: "a" with "b" picked becomes "a/b".
            value = text + "/" + (found.texts.empty() ? "x" : pick(found.texts, random));
            break;
        case 3:
            // Keeps a strictly shorter prefix, 0 to 4 bytes of a 5-byte text. An empty text stays
            // empty, and the test for it avoids a remainder by zero.
            value = text.substr(0, text.empty() ? 0 : random() % text.size());
            break;
        default:
            value = text + text;
            break;
    }
}

// Keeps the value a number but may change how it is stored. The unsigned test must come first,
// because is_number_integer is also true for unsigned values.
inline void mutateNumber(json& value, std::mt19937& random) {
    const unsigned change = random() % 4;
    if (change == 0) {
        value = interestingNumber(random);
    } else if (value.is_number_unsigned()) {
        const auto v = value.get<unsigned long long>();
        // From 5 the outcomes are -5.0, 5001 and 6. Negation goes through double because the type
        // has no negative values; the products and sums wrap on overflow, which is defined for
        // unsigned.
        value =
            change == 1 ? json(-static_cast<double>(v)) : json(v * (change == 2 ? 1000 : 1) + 1);
    } else if (value.is_number_integer()) {
        const auto v = value.get<long long>();
        // Signed overflow is undefined, so negating, scaling or adding happens only well inside
        // the range; a value outside it becomes a double. With room, -5 gives 5, -5000 or -4.
        const bool room = v > std::numeric_limits<long long>::min() / 1000 &&
                          v < std::numeric_limits<long long>::max() / 1000;
        value = !room         ? json(static_cast<double>(v))
                : change == 1 ? json(-v)
                : change == 2 ? json(v * 1000)
                              : json(v + 1);
    } else {
        const double v = value.get<double>();
        value = change == 1 ? -v : change == 2 ? v * 1000.0 : v + 0.5;
    }
}

inline void mutateObject(json& value, const Survey& found, std::mt19937& random) {
    switch (random() % 4) {
        case 0:
            if (!value.empty()) {
                auto it = value.begin();
                // Object iterators cannot jump by an offset, so std::advance steps to the chosen
                // entry.
                std::advance(it, random() % value.size());
                value.erase(it);
            }
            break;
        case 1:
            if (!found.keys.empty()) {
                // Adds a field, or overwrites the one already stored under that key.
                value[pick(found.keys, random)] = anyValue(found, random);
            }
            break;
        case 2: {
            // Nesting: the object gains a copy of itself as a child of its own.
            json copy = value;
            // The copy above is taken before this line creates the entry, so {"a":1} becomes
            // {"a":1,"children":[{"a":1}]}. An existing array gains one more element; any other
            // kind is replaced by an array.
            json& children = value["children"];
            if (!children.is_array()) {
                children = json::array();
            }
            children.push_back(std::move(copy));
            break;
        }
        default:
            if (!value.empty() && !found.keys.empty()) {
                auto it = value.begin();
                std::advance(it, random() % value.size());
                json moved = std::move(it.value());
                // The key is copied because the erase destroys the entry that holds it. The value
                // then returns under a picked key, replacing what was there; picking the old key
                // again changes nothing.
                const std::string from = it.key();
                value.erase(from);
                value[pick(found.keys, random)] = std::move(moved);
            }
            break;
    }
}

inline void mutateArray(json& value, const Survey& found, std::mt19937& random) {
    switch (random() % 4) {
        case 0:
            if (!value.empty()) {
                value.erase(value.begin() + static_cast<std::ptrdiff_t>(random() % value.size()));
            }
            break;
        case 1:
            if (!value.empty()) {
                // Duplicates an element, so that names or references inside it occur twice.
                value.push_back(value[random() % value.size()]);
            }
            break;
        case 2:
            value.push_back(anyValue(found, random));
            break;
        default:
            if (value.size() > 1) {
                // Both indices may be the same, which leaves the array as it was.
                std::swap(value[random() % value.size()], value[random() % value.size()]);
            }
            break;
    }
}

// One change to the parsed document, or a byte-level change when it does not parse.
inline size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    // Every choice made here comes from this generator, so the same seed and input repeat the same
    // edits.
    std::mt19937 random(seed);
    // The last argument turns exceptions off: a syntax error yields a discarded value, tested
    // next.
    json doc = json::parse(data, data + size, nullptr, false);
    if (doc.is_discarded() || random() % 8 == 0) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    Survey found = survey(doc);
    if (found.depth > kMaxMutatedDepth) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    for (unsigned changes = 1 + random() % 3; changes > 0; --changes) {
        // Chosen among all nodes, the root included, so one round may replace the whole document.
        json& target = *pick(found.nodes, random).value;
        if (random() % 5 == 0) {
            // Another kind of value where the loader expects this one.
            target = anyValue(found, random);
        } else if (target.is_string()) {
            mutateText(target, found, random);
        } else if (target.is_number()) {
            mutateNumber(target, random);
        } else if (target.is_object()) {
            mutateObject(target, found, random);
        } else if (target.is_array()) {
            mutateArray(target, found, random);
        } else {
            // Booleans and null have no mutator of their own.
            target = anyValue(found, random);
        }
        // The changes may have moved nodes: look again before the next one.
        found = survey(doc);
        // One round can about double the depth by copying the root into its deepest node, so no
        // further round may build on such a result.
        if (found.depth > kMaxMutatedDepth) {
            break;
        }
    }
    // A text cut in the middle of a character is no longer UTF-8; it is written with the
    // character replaced.
    const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    // Cutting the text to fit would break the JSON. The buffer still holds the original input
    // here, so the byte mutator can work from that.
    if (text.size() > maxSize) {
        return LLVMFuzzerMutate(data, size, maxSize);
    }
    std::memcpy(data, text.data(), text.size());
    return text.size();
}

}  // namespace rs::fuzz
