// Scene files: templates expanded as the objects are built, objects before bindings so that every
// binding can point anywhere in the scene.
#include "platform/content/SceneFile.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/content/BindingLoader.h"

namespace rs {

namespace {

// Deeper trees are refused; the limit keeps a hostile file from exhausting the stack.
constexpr int maxDepth = 64;
// Lists and objects inside one another anywhere in the file: enough for 64 levels of objects
// with their components, and checked before anything walks the file.
constexpr size_t maxJsonDepth = 2 * maxDepth + 32;
// A template used inside templates multiplies; this bounds what one file can make, counted before
// anything is built so a file past it is refused at once.
constexpr size_t maxObjects = 100000;
// Upper bound for one repeat's "count". repeat() refuses a larger one, while repeatCount() counts
// such a repeat as a single instance, so the two must keep using the same limit.
constexpr long long maxRepeatCount = 10000;
constexpr long long maxListEntries = 10000;
// Also the bound for "from" in an "each" list. With the count limits it keeps every i of a repeat
// or a list below 1,010,000, so the additions made with i stay far from overflow.
constexpr long long maxRepeatStart = 1000000;

// An object's own place: a city fits well inside 100 km, a turn needs no more than ten turns
// written out, and nothing is scaled past a thousand times.
constexpr ValueRange positionRange{-100000, 100000};
constexpr ValueRange rotationRange{-3600, 3600};
constexpr ValueRange scaleRange{-1000, 1000};

// The keys a "set" may name without a component type. object() reads the same five and field()
// lists them in its message, so a new key has to be added in all three places.
constexpr std::string_view objectKeys[] = {"active", "tag", "position", "rotation", "scale"};

bool isObjectKey(std::string_view key) {
    for (std::string_view k : objectKeys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// One change a "set" makes to an instance; `number` is the repeat's number it was made with.
struct Override {
    // Relative to the entry it is applied to: apply() cuts off the leading object names when it
    // hands the override down to a nested instance.
    std::string key;
    // Kept as written, with any "{i}" still in it, because the substitution in assign() depends on
    // what the template holds at the place being set.
    json value;
    // Empty when the override comes from a template's own "set" or from an instance that is not
    // repeated; "{i}" then stays plain text.
    std::optional<long long> number;
};

// A component already created and attached whose fields are still unread. components() queues
// these and bindings() works them off once the whole scene stands; everything here is a borrowed
// pointer that must stay valid until then.
struct PendingComponent {
    Component* component;
    const TypeInfo* type;
    // Points either into the JSON the object was built from or, when the entry held an "each"
    // list, at the expanded copy in bodies_.
    const json* entry;
    const std::string* objectPath;
    // The object made by the innermost template instance around the component, or null when it
    // stands outside any instance.
    SceneObject* instanceRoot;
};

// The value of "{i}", "{i+N}" or "{i-N}" for repeat number i; nothing for any other text.
std::optional<long long> evaluate(std::string_view expr, long long i) {
    if (expr.empty() || expr[0] != 'i') {
        return std::nullopt;
    }
    if (expr.size() == 1) {
        return i;
    }
    char sign = expr[1];
    // At least two characters are left here, so the substr cannot start past the end. For "i"
    // followed only by a sign the digits are empty and the next test refuses it.
    std::string_view digits = expr.substr(2);
    long long n = 0;
    // Nine digits at most keep N below a billion, so neither the parse nor the sum can overflow.
    // With i = 5, "i-1" gives 4 and "i+10" gives 15.
    if ((sign != '+' && sign != '-') || digits.empty() || digits.size() > 9) {
        return std::nullopt;
    }
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // The digits must be used up to the end: for "i+2x" the parse stops at the x, and the text
    // counts as no expression at all.
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return sign == '+' ? i + n : i - n;
}

// Every "{i…}" in `text` replaced by its number; other braces are left as they are.
std::string substituteText(std::string_view text, long long i) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t open = text.find('{', at);
        // With no opening brace, `close` takes the same npos, so the one test below covers both a
        // text without braces and a brace that is not closed. Either way the rest is copied
        // unchanged.
        size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out += text.substr(at);
            break;
        }
        out += text.substr(at, open - at);
        std::optional<long long> n = evaluate(text.substr(open + 1, close - open - 1), i);
        // What was written is not scanned again, and a brace pairs with the first '}' after it.
        // For i = 3, "Lamp {i} of {n}" becomes "Lamp 3 of {n}", and "{{i}}" stays as it is because
        // its inner text reads "{i".
        out += n ? std::to_string(*n) : std::string(text.substr(open, close - open + 1));
        at = close + 1;
    }
    return out;
}

// A text that is only "{i…}" becomes the number, unless the template holds a text at that
// place; any other text has its "{i…}" replaced. Lists and objects are substituted through,
// each part against the same part of the template's value.
json substitute(const json& value, long long i, const json* counterpart) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // More than two characters means something stands between the braces. A text such as
        // "{i}-{i}" also passes this test, but evaluate() refuses "i}-{i", so it falls through to
        // the text replacement and becomes "3-3" for i = 3.
        if (text.size() > 2 && text.front() == '{' && text.back() == '}' &&
            (counterpart == nullptr || !counterpart->is_string())) {
            if (std::optional<long long> n =
                    evaluate(std::string_view(text).substr(1, text.size() - 2), i)) {
                return *n;
            }
        }
        return substituteText(text, i);
    }
    if (value.is_array()) {
        json out = json::array();
        for (size_t k = 0; k < value.size(); ++k) {
            // Entries past the end of the template's list have no counterpart, so a lone "{i}"
            // there becomes a number. The recursion is bounded because files are checked against
            // maxJsonDepth before anything is built.
            bool paired =
                counterpart != nullptr && counterpart->is_array() && k < counterpart->size();
            out.push_back(substitute(value[k], i, paired ? &(*counterpart)[k] : nullptr));
        }
        return out;
    }
    if (value.is_object()) {
        json out = json::object();
        for (const auto& [key, part] : value.items()) {
            bool paired =
                counterpart != nullptr && counterpart->is_object() && counterpart->contains(key);
            // Only the values are substituted; a "{i}" inside a key is copied as it stands.
            out[key] = substitute(part, i, paired ? &(*counterpart)[key] : nullptr);
        }
        return out;
    }
    return value;
}

// Gives the wording for messages and is also the comparison assign() makes between kinds. Whole
// and fractional numbers share one name on purpose of that test: a set may put 2.5 where the
// template has 1. Giving them separate names would make such sets fail.
const char* kindName(const json& j) {
    switch (j.type()) {
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a text";
        case json::value_t::boolean:
            return "true or false";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "nothing";
    }
}

// Walks the file without recursion; on a nesting past `limit`, gives the names of the objects
// it stood in.
bool deeperThan(const json& doc, size_t limit, std::string& where) {
    struct Frame {
        const json* node;
        json::const_iterator next;
    };
    // The document itself is the first frame, so `limit` counts it: with a limit of 2, a list
    // inside the document passes and a list inside that list is refused.
    std::vector<Frame> stack{{&doc, doc.cbegin()}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next == top.node->cend()) {
            stack.pop_back();
            continue;
        }
        const json& child = *top.next;
        // Advanced before the push below, because push_back may move the frames and leave `top`
        // dangling. `child` stays valid, as it refers into the document and not into the stack.
        ++top.next;
        if (!child.is_structured()) {
            continue;
        }
        if (stack.size() >= limit) {
            for (const Frame& f : stack) {
                // A list has no name, so its own end iterator stands for "not found". Objects
                // without a text "name" are left out too; what remains is joined as in
                // "City/Tower".
                auto name = f.node->is_object() ? f.node->find("name") : f.node->cend();
                if (name != f.node->cend() && name->is_string()) {
                    where += where.empty() ? "" : "/";
                    where += name->get<std::string>();
                }
            }
            return true;
        }
        stack.push_back({&child, child.cbegin()});
    }
    return false;
}

// The file each template was written in, when it is not the scene file itself.
using TemplateFiles = std::map<std::string, std::string, std::less<>>;

// Turns the checked document into scene objects in a fixed order of calls: checkTemplates, count,
// objects, bindings. The later steps rely on the earlier ones, above all on templates being free
// of cycles. Faults are gathered in ctx_, whose objectPath, component and field are set ahead of
// the work so that a message says where it belongs; most methods report and carry on, so one load
// can show many faults.
class Builder {
public:
    Builder(LoadContext& ctx, const json* templates, const TemplateFiles& files)
        : ctx_(ctx), templates_(templates), files_(files) {}

    // Every template names only templates that exist and none uses itself, so expanding them
    // ends; anything else about a template is checked where it is used.
    bool checkTemplates() {
        if (templates_ == nullptr) {
            return true;
        }
        if (!templates_->is_object()) {
            ctx_.fail("\"templates\" maps template names to objects");
            return false;
        }
        // Success is judged by whether the number of errors grew, so faults reported before this
        // call do not count against the templates.
        size_t errors = ctx_.errors().size();
        std::map<std::string, std::vector<std::string>> uses;
        // A copy, since ctx_.file is changed for each template so that a fault names the file the
        // template was written in. It is put back before the cycle check.
        const std::string sceneFile = ctx_.file;
        for (const auto& [name, body] : templates_->items()) {
            ctx_.objectPath = "templates/" + name;
            auto included = files_.find(name);
            ctx_.file = included == files_.end() ? sceneFile : included->second;
            if (!body.is_object()) {
                ctx_.fail("a template is an object like any other in the scene");
                continue;
            }
            for (const std::string& used : usesOf(body)) {
                // Only names that exist are recorded, so a missing template is reported here once
                // and the cycle check does not meet it again.
                if (templates_->contains(used)) {
                    uses[name].push_back(used);
                } else {
                    ctx_.field = "use";
                    ctx_.fail("no template named '" + used + "'");
                    ctx_.field.clear();
                }
            }
        }
        ctx_.file = sceneFile;
        findCycles(uses);
        ctx_.objectPath.clear();
        return ctx_.errors().size() == errors;
    }

    // How many objects `list` would make, with every template and repeat in it; past the budget
    // it stops counting. A repeat the builder will refuse counts as one instance, so its own
    // fault is the one reported. Templates must have passed checkTemplates.
    size_t count(const json& list) {
        std::map<std::string, size_t> sizes;
        if (templates_ != nullptr) {
            templateSizes(sizes);
        }
        return made(list, sizes, false);
    }

    // Builds one list of sibling entries. `depth` is 1 for the scene's own list and grows by one
    // per level of children; `root` is the instance the list lies in, or null.
    void objects(const json& list, SceneObject& parent, const std::string& parentPath, int depth,
                 SceneObject* root) {
        if (!list.is_array()) {
            ctx_.objectPath = parentPath;
            ctx_.field = "children";
            ctx_.fail("must be a list of objects");
            ctx_.field.clear();
            return;
        }
        // One set for the whole list, shared by plain objects, instances and everything a repeat
        // makes, so a repeated "Lamp 3" also collides with an object written out under that name.
        std::unordered_set<std::string> names;
        for (const json& e : list) {
            entry(e, parent, parentPath, depth, root, names);
        }
    }

    // Reads the fields of every queued component. It must run after objects() has finished, since
    // a binding may name an object that comes later in the file. The queue holds a parent's
    // components before those of its children.
    void bindings() {
        // Each binding's value in the entry, found in the one walk over its fields.
        std::vector<const json*> given;
        for (const PendingComponent& p : pending_) {
            ctx_.objectPath = *p.objectPath;
            ctx_.owner = &p.component->object();
            ctx_.instanceRoot = p.instanceRoot;
            ctx_.component = p.type->name;
            const size_t errorsAtStart = ctx_.errors().size();
            // Cleared for each component; otherwise a value found for the previous one would be
            // loaded into this one.
            given.assign(p.type->bindings.size(), nullptr);
            for (const auto& [key, value] : p.entry->items()) {
                const BindingInfo* b = p.type->binding(key);
                if (b != nullptr) {
                    // The pointer's distance from the start of the type's binding list is its
                    // index, so `given` runs parallel to that list. This relies on binding()
                    // returning a pointer into the same list.
                    given[static_cast<size_t>(b - p.type->bindings.data())] = &value;
                }
                // "enabled" is a switch of the component itself, so it is accepted without a
                // binding of that name.
                if (key == "enabled") {
                    ctx_.field = key;
                    if (value.is_boolean()) {
                        p.component->setEnabled(value.get<bool>());
                    } else {
                        ctx_.fail("expected true or false");
                    }
                } else if (key != "type" && b == nullptr) {
                    ctx_.field = key;
                    ctx_.fail("unknown field");
                }
            }
            // Fields are loaded in the order the type lists them, not the order of the file, so
            // the result does not depend on how the entry was written.
            for (size_t i = 0; i < p.type->bindings.size(); ++i) {
                const BindingInfo& b = p.type->bindings[i];
                ctx_.field = b.name;
                // An optional field that is absent is not touched and keeps what the component was
                // created with.
                if (given[i] == nullptr) {
                    if (!b.optional) {
                        ctx_.fail("missing; the scene must set it");
                    }
                    continue;
                }
                size_t errorsBefore = ctx_.errors().size();
                loadBinding(b, *p.component, *given[i], ctx_);
                // The size is tested only after a clean load, so a list that failed to load is not
                // also reported as too short. With a minimum of 2, a single entry gives "needs at
                // least 2 entries, has 1".
                if (ctx_.errors().size() == errorsBefore && b.size(p.component) < b.minSize) {
                    ctx_.fail("needs at least " + std::to_string(b.minSize) + " entries, has " +
                              std::to_string(b.size(p.component)));
                }
            }
            // Rules look at the finished component, so they run only when all its fields loaded
            // without a fault; on a half-filled one they would report consequences of the first
            // mistake.
            if (ctx_.errors().size() == errorsAtStart) {
                for (const FieldRule& rule : p.type->rules) {
                    if (!rule.holds(*p.component)) {
                        ctx_.field = rule.field;
                        ctx_.fail(rule.message);
                    }
                }
            }
        }
        // The context outlives this loop; without the reset a later fault would be reported
        // against the last component.
        ctx_.objectPath.clear();
        ctx_.owner = nullptr;
        ctx_.instanceRoot = nullptr;
        ctx_.component.clear();
        ctx_.field.clear();
    }

private:
    // Multiplies with a ceiling of maxObjects + 1, which stands for "too many". Dividing first
    // avoids an overflowing product: for 400 × 300, 100001 / 400 is 250 and 300 is above it, so
    // the result is 100001. For 250 × 400 the quotient is 400, and the exact 100000 is returned.
    static size_t capped(size_t a, size_t b) {
        return a != 0 && b > (maxObjects + 1) / a ? maxObjects + 1
                                                  : std::min(a * b, maxObjects + 1);
    }

    // Reads a count without reporting anything. A missing, malformed or out-of-range one gives 1,
    // as explained at count(); a valid 0 gives 0, and the entry then adds nothing.
    static long long repeatCount(const json& e) {
        auto r = e.find("repeat");
        if (r == e.end() || !r->is_object()) {
            return 1;
        }
        auto c = r->find("count");
        if (c == r->end() || !c->is_number_integer()) {
            return 1;
        }
        long long n = c->get<long long>();
        return n < 0 || n > maxRepeatCount ? 1 : n;
    }

    // The objects an entry list (or, with `single`, one object entry) makes, walked with a stack
    // of its own; a "use" counts as the objects of its template.
    size_t made(const json& start, const std::map<std::string, size_t>& sizes, bool single) const {
        // Each pair is an entry and how many times it is made, which is the product of the repeats
        // around it.
        std::vector<std::pair<const json*, size_t>> open;
        if (single) {
            open.emplace_back(&start, 1);
        } else if (start.is_array()) {
            for (const json& e : start) {
                open.emplace_back(&e, 1);
            }
        }
        size_t total = 0;
        while (!open.empty() && total <= maxObjects) {
            auto [e, times] = open.back();
            open.pop_back();
            if (!e->is_object()) {
                continue;
            }
            size_t copies = capped(times, static_cast<size_t>(repeatCount(*e)));
            size_t each = 1;
            auto use = e->find("use");
            if (use != e->end() && use->is_string()) {
                auto size = sizes.find(use->get<std::string>());
                // A used template stands for the entry's own object, because the two are merged
                // into one, so its size is taken instead of adding 1 for the entry. A name without
                // a size counts as 1.
                each = size == sizes.end() ? 1 : size->second;
            }
            // For a repeat of 20 over a template of 3 objects this adds 60. A child written beside
            // that "use" is pushed with 20 copies and later adds 20 more, 80 in all.
            total = std::min(total + capped(copies, each), maxObjects + 1);
            auto children = e->find("children");
            if (children != e->end() && children->is_array()) {
                for (const json& child : *children) {
                    open.emplace_back(&child, copies);
                }
            }
        }
        return total;
    }

    // Each template's object count, the templates it uses counted first (depth-first with a stack
    // of its own, as the cycle check).
    void templateSizes(std::map<std::string, size_t>& sizes) const {
        for (const auto& [start, unused] : templates_->items()) {
            // The flag tells the two visits of a template apart: first to queue what it uses,
            // then, with those sizes known, to count it.
            std::vector<std::pair<std::string, bool>> path{{start, false}};
            while (!path.empty()) {
                auto [name, expanded] = path.back();
                path.pop_back();
                // A template can be queued by several users before it is counted; the later visits
                // end here.
                if (sizes.contains(name)) {
                    continue;
                }
                const json& body = (*templates_)[name];
                if (expanded) {
                    sizes[name] = made(body, sizes, true);
                    continue;
                }
                // Put back underneath the templates it uses, so it comes off the stack again after
                // all of them. With a cycle this would not end, which is why checkTemplates has to
                // pass first.
                path.emplace_back(name, true);
                for (const std::string& used : usesOf(body)) {
                    // The existence test matters: the lookup of the body above goes through a
                    // const object, where operator[] needs the key to be present.
                    if (!sizes.contains(used) && templates_->contains(used)) {
                        path.emplace_back(used, false);
                    }
                }
            }
        }
    }

    // The templates a template body names: its own "use" and every "use" among its children.
    static std::vector<std::string> usesOf(const json& body) {
        // A template used several times in the body appears several times; both callers cope with
        // repeated names. Parts of the wrong shape are passed over, as they are reported where the
        // template is used.
        std::vector<std::string> found;
        std::vector<const json*> open{&body};
        while (!open.empty()) {
            const json& e = *open.back();
            open.pop_back();
            if (!e.is_object()) {
                continue;
            }
            auto use = e.find("use");
            if (use != e.end() && use->is_string()) {
                found.push_back(use->get<std::string>());
            }
            auto children = e.find("children");
            if (children != e.end() && children->is_array()) {
                for (const json& child : *children) {
                    open.push_back(&child);
                }
            }
        }
        return found;
    }

    // Follows the "use" links depth-first and reports each link that leads back into the path
    // being walked.
    void findCycles(const std::map<std::string, std::vector<std::string>>& uses) {
        // Open marks a template on the current path, Done one whose links have all been followed.
        // Meeting a Done template again is just a second use and no cycle.
        enum class Mark { Open, Done };
        std::map<std::string, Mark> marks;
        for (const auto& [start, unused] : uses) {
            if (marks.contains(start)) {
                continue;
            }
            // Depth-first with its own stack: a long chain of templates cannot exhaust this one.
            std::vector<std::pair<std::string, size_t>> path{{start, 0}};
            marks[start] = Mark::Open;
            while (!path.empty()) {
                auto& [name, next] = path.back();
                auto it = uses.find(name);
                // Templates that use nothing have no entry in `uses`, so a missing one ends the
                // path just as an exhausted list does.
                if (it == uses.end() || next == it->second.size()) {
                    // Marked before the pop, because `name` refers into the element that pop_back
                    // destroys.
                    marks[name] = Mark::Done;
                    path.pop_back();
                    continue;
                }
                // `next` is advanced before emplace_back can move the path and invalidate it;
                // `used` refers into the map and stays valid.
                const std::string& used = it->second[next++];
                auto mark = marks.find(used);
                if (mark == marks.end()) {
                    marks[used] = Mark::Open;
                    path.emplace_back(used, 0);
                } else if (mark->second == Mark::Open) {
                    // Steps that merely led to the cycle are left out. With the path A, B, C and C
                    // using B again, the text starts at B and reads "B → C → B". The walk then
                    // goes on, so further cycles are found too.
                    std::string cycle;
                    bool in = false;
                    for (const auto& step : path) {
                        in = in || step.first == used;
                        if (in) {
                            cycle += step.first + " → ";
                        }
                    }
                    ctx_.objectPath = "templates/" + used;
                    ctx_.field = "use";
                    ctx_.fail("template '" + used + "' uses itself (" + cycle + used + ")");
                    ctx_.field.clear();
                }
            }
        }
    }

    void entry(const json& e, SceneObject& parent, const std::string& parentPath, int depth,
               SceneObject* root, std::unordered_set<std::string>& siblings) {
        // Once the object budget is exceeded all remaining entries are skipped, so the fault is
        // reported once and not for each of them.
        if (full_) {
            return;
        }
        // Tested before "use", since a repeat has both keys and would otherwise become a single
        // instance. Neither branch takes `root`: an instance is the root for what it contains.
        if (e.is_object() && e.contains("repeat")) {
            repeat(e, parent, parentPath, depth, siblings);
        } else if (e.is_object() && e.contains("use")) {
            instance(e, std::nullopt, parent, parentPath, depth, siblings);
        } else {
            object(e, parent, parentPath, depth, root, false, siblings);
        }
    }

    // {"use": T, "repeat": {"count": N, "from": S}, "name": "…{i}…", "set": {…}}: instances
    // S to S + N − 1, each with its number in place of "{i}".
    void repeat(const json& e, SceneObject& parent, const std::string& parentPath, int depth,
                std::unordered_set<std::string>& siblings) {
        ctx_.objectPath = parentPath;
        ctx_.field = "repeat";
        const json& r = e["repeat"];
        long long count = 0;
        long long from = 0;
        // The shape is settled before anything inside is read; the lines below index "name" and
        // walk `r` without asking again.
        bool ok = e.contains("use") && e.contains("name") && e["name"].is_string() &&
                  r.is_object() && r.contains("count");
        if (!ok) {
            ctx_.fail(
                "a repeat is {\"use\": TEMPLATE, \"name\": \"…{i}…\", \"repeat\": {\"count\": N}}");
            ctx_.field.clear();
            return;
        }
        for (const auto& [key, value] : r.items()) {
            if (key != "count" && key != "from") {
                ctx_.fail("unknown key '" + key + "' in a repeat");
                ok = false;
            } else if (!value.is_number_integer()) {
                ctx_.fail("'" + key + "' must be a whole number");
                ok = false;
            } else {
                (key == "count" ? count : from) = value.get<long long>();
            }
        }
        // Only checked when both numbers could be read, so a malformed value does not also bring a
        // range fault. A count of 0 is valid and makes nothing.
        if (ok && (count < 0 || count > maxRepeatCount || from < 0 || from > maxRepeatStart)) {
            ctx_.fail("count runs from 0 to " + std::to_string(maxRepeatCount) +
                      ", from from 0 to " + std::to_string(maxRepeatStart));
            ok = false;
        }
        // Called even when `ok` is already false, so that faults in the position and rotation show
        // up in the same load.
        std::optional<Progression> position = progression(e, "position", ok);
        std::optional<Progression> rotation = progression(e, "rotation", ok);
        ctx_.field.clear();
        if (!ok) {
            return;
        }
        const std::string& name = e["name"].get_ref<const std::string&>();
        // From 5 with a count of 3 gives 5, 6 and 7. `full_` ends the loop early when an instance
        // goes past the object budget.
        for (long long i = from; i < from + count && !full_; ++i) {
            // A fresh copy for each number, without "repeat", which object() would refuse. It
            // lasts for one round only; resolve() copies what it needs into bodies_, so nothing
            // queued points into it.
            json one = e;
            one.erase("repeat");
            one["name"] = substituteText(name, i);
            if (position) {
                one["position"] = position->at(i);
            }
            if (rotation) {
                one["rotation"] = rotation->at(i);
            }
            instance(one, i, parent, parentPath, depth, siblings);
        }
    }

    // Number i stands at start + (i mod columns) × step + (i div columns) × rowStep.
    struct Progression {
        float start[3];
        float step[3];
        float rowStep[3];
        // At least 1, because at() divides by it. Without a grid it is the largest long long,
        // which leaves every number in row 0.
        long long columns;

        // Uses the number itself, not its distance from "from": a repeat that starts at 1 puts its
        // first object at start + step. With 4 columns, number 10 is column 2 of row 2, so a step
        // of (5, 0, 0) and a rowStep of (0, 0, 8) give start + (10, 0, 16).
        json at(long long i) const {
            long long column = i % columns;
            long long row = i / columns;
            json out = json::array();
            for (int k = 0; k < 3; ++k) {
                out.push_back(start[k] + static_cast<float>(column) * step[k] +
                              static_cast<float>(row) * rowStep[k]);
            }
            return out;
        }
    };

    // An empty result has two meanings told apart by `ok`: untouched, the key is absent or a plain
    // value that every instance takes over as it is; set to false, the progression was malformed
    // and has been reported.
    std::optional<Progression> progression(const json& e, const char* key, bool& ok) {
        if (!e.contains(key) || !e[key].is_object()) {
            return std::nullopt;
        }
        ctx_.field = key;
        const json& p = e[key];
        Progression out{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0};
        // Says whether a part is acceptable, so a missing optional one is true and leaves its
        // zeros. It may have filled some of `v` before failing, which does no harm because `out`
        // is then dropped.
        auto vec = [&](const char* part, float* v, bool required) {
            if (!p.contains(part)) {
                return !required;
            }
            const json& j = p[part];
            if (!j.is_array() || j.size() != 3) {
                return false;
            }
            for (size_t k = 0; k < 3; ++k) {
                if (!j[k].is_number()) {
                    return false;
                }
                v[k] = j[k].get<float>();
            }
            return true;
        };
        bool good = vec("start", out.start, true) && vec("step", out.step, true) &&
                    vec("rowStep", out.rowStep, false);
        for (const auto& [part, value] : p.items()) {
            good = good &&
                   (part == "start" || part == "step" || part == "rowStep" || part == "columns");
        }
        if (p.contains("columns")) {
            // The order of the tests matters: get() is reached only for a whole number. The line
            // below reads it again only if everything so far was good.
            good = good && p["columns"].is_number_integer() && p["columns"].get<long long>() >= 1;
            out.columns = good ? p["columns"].get<long long>() : 1;
        } else {
            // A rowStep without columns could have no effect, as the row would stay 0, so it is
            // refused and not silently ignored.
            good = good && !p.contains("rowStep");
            out.columns = std::numeric_limits<long long>::max();
        }
        if (!good) {
            ctx_.fail(
                "a repeated position is {\"start\": [x, y, z], \"step\": [x, y, z]}, with "
                "\"columns\": N and \"rowStep\": [x, y, z] for a grid");
            ok = false;
            return std::nullopt;
        }
        return out;
    }

    void instance(const json& e, std::optional<long long> number, SceneObject& parent,
                  const std::string& parentPath, int depth,
                  std::unordered_set<std::string>& siblings) {
        // The merged body lives in bodies_ and not on the stack, since queued components and the
        // keys of handedDown_ point into it long after this call.
        json& body = bodies_.emplace_back();
        if (resolve(e, number, parentPath, body)) {
            // The null root is not used: as an instance, the new object becomes the root for its
            // own components and children.
            object(body, parent, parentPath, depth, nullptr, true, siblings);
        }
    }

    // The template chain of `e`, deepest first, copied and merged: each level's keys replace
    // the ones below, its children and components are added, then its "set" is applied.
    bool resolve(const json& e, std::optional<long long> number, const std::string& parentPath,
                 json& out) {
        // Runs from the entry itself to the template that uses no other. For an entry using Bus,
        // which uses Car, it is entry, Bus, Car. The loop ends because checkTemplates has refused
        // cycles.
        std::vector<const json*> chain{&e};
        std::string templateName;
        while (chain.back()->contains("use")) {
            const json& use = (*chain.back())["use"];
            const json* found = nullptr;
            if (use.is_string() && templates_ != nullptr) {
                auto it = templates_->find(use.get<std::string>());
                found = it == templates_->end() ? nullptr : &*it;
            }
            if (found == nullptr) {
                const json* name = nameOf(e);
                ctx_.objectPath = parentPath;
                // The entry's own name is added to the path only when its own "use" is at fault,
                // not one further down the chain.
                if (name != nullptr && name->is_string() && chain.size() == 1) {
                    ctx_.objectPath += (parentPath.empty() ? "" : "/") + name->get<std::string>();
                }
                ctx_.field = "use";
                ctx_.fail(use.is_string() ? "no template named '" + use.get<std::string>() + "'"
                                          : "'use' names a template");
                ctx_.field.clear();
                return false;
            }
            // Remembers the template named by the entry itself, not the deepest one; it becomes
            // the name when no level gives any.
            if (templateName.empty()) {
                templateName = use.get<std::string>();
            }
            chain.push_back(found);
        }
        // Starting from the deepest template, the loop counts down from the level above it to the
        // entry at 0, so in the example Car is overlaid by Bus and then by the entry. A "set" in
        // the deepest template is copied along and left for object() to refuse, since it has no
        // "use" to apply to.
        out = *chain.back();
        for (size_t level = chain.size() - 1; level-- > 0;) {
            merge(*chain[level], out);
        }
        // The same rule as in nameOf(), which has to predict this name before the entry is
        // expanded; change both together.
        if (!out.contains("name")) {
            out["name"] = templateName;
        }
        ctx_.objectPath = parentPath;
        if (out["name"].is_string()) {
            std::string name = out["name"].get<std::string>();
            ctx_.objectPath = parentPath.empty() ? name : parentPath + "/" + name;
        }
        size_t errors = ctx_.errors().size();
        // Sets wait until all levels are merged, so that they can reach children and components
        // any level added. They run deepest first, so the entry's own set has the last word over
        // those of its templates.
        for (size_t level = chain.size() - 1; level-- > 0;) {
            const json* set = chain[level]->contains("set") ? &(*chain[level])["set"] : nullptr;
            if (set == nullptr) {
                continue;
            }
            if (!set->is_object()) {
                ctx_.field = "set";
                ctx_.fail("'set' maps \"Object/Type.field\" to values");
                continue;
            }
            for (const auto& [key, value] : set->items()) {
                // The repeat's number belongs to the entry alone, which is level 0. A set written
                // inside a template gets none.
                apply(out, {key, value, level == 0 ? number : std::nullopt});
            }
        }
        // Overrides that an outer instance aimed into this one come last and so win over its own
        // sets. They are found by the address of the entry, which is why the children list must
        // not change once sets have been applied: moved entries would lose them.
        auto handed = handedDown_.find(&e);
        if (handed != handedDown_.end()) {
            // apply() may add to handedDown_ during this loop. The list being walked stays put,
            // because an unordered_map does not move its elements when it grows, and additions go
            // to children of `out`, not to `e`.
            for (const Override& o : handed->second) {
                apply(out, o);
            }
        }
        ctx_.field.clear();
        return ctx_.errors().size() == errors;
    }

    void merge(const json& level, json& out) {
        for (const auto& [key, value] : level.items()) {
            // These two steer the expansion and are handled by resolve(); left in the result they
            // would be refused by object().
            if (key == "use" || key == "set") {
                continue;
            }
            if (key == "children" || key == "components") {
                // If either side is not a list the new value simply replaces the old, and a value
                // of the wrong shape is then reported where the object is built.
                if (!value.is_array() || (out.contains(key) && !out[key].is_array())) {
                    out[key] = value;
                    continue;
                }
                for (const json& added : value) {
                    // Lists are joined, not matched by name: two children in the template and one
                    // here give three, the template's first. A child repeating a template child's
                    // name is therefore a second object, which object() refuses.
                    out[key].push_back(added);
                }
            } else {
                out[key] = value;
            }
        }
    }

    // The name an entry's object will have: its own, else its templates', else the name of the
    // template it uses.
    const json* nameOf(const json& e) const {
        const json* at = &e;
        const json* firstUse = nullptr;
        // The hop limit bounds the walk on its own, without relying on the cycle check.
        for (int hops = 0; hops <= maxDepth && at->is_object(); ++hops) {
            auto name = at->find("name");
            if (name != at->end()) {
                return &*name;
            }
            auto use = at->find("use");
            if (use == at->end()) {
                // The end of the chain without any name. If an entry uses Bus, Bus uses Car and
                // none has a name, the answer is "Bus", the first use and not the last.
                return firstUse;
            }
            firstUse = firstUse == nullptr ? &*use : firstUse;
            if (!use->is_string() || templates_ == nullptr) {
                return nullptr;
            }
            auto found = templates_->find(use->get<std::string>());
            if (found == templates_->end()) {
                return nullptr;
            }
            at = &*found;
        }
        return nullptr;
    }

    // Looks through the direct children only and returns the first match, or null when there is
    // none.
    json* childNamed(json& object, std::string_view name) {
        auto children = object.find("children");
        if (children == object.end() || !children->is_array()) {
            return nullptr;
        }
        for (json& child : *children) {
            // A repeat's objects are named only when it runs; a set cannot reach into them.
            if (child.is_object() && child.contains("repeat")) {
                continue;
            }
            const json* n = nameOf(child);
            if (n != nullptr && n->is_string() && n->get_ref<const std::string&>() == name) {
                return &child;
            }
        }
        return nullptr;
    }

    // "Label/Text.text", "Button.onClick[0].arg", "Lock/active": an object inside the instance
    // (none for the instance itself), then a component's field with any part of it, or one of
    // the object's own keys. An override that reaches into a nested instance is handed to it.
    void apply(json& body, const Override& o) {
        ctx_.field = "set." + o.key;
        std::string_view key = o.key;
        // The last slash parts objects from target: "Door/Lock/Light.color" gives "Door/Lock" and
        // "Light.color". Without a slash the object part is empty, the loop is skipped and the
        // instance itself is meant.
        size_t slash = key.rfind('/');
        std::string_view objectPart = slash == std::string_view::npos ? "" : key.substr(0, slash);
        std::string_view target = slash == std::string_view::npos ? key : key.substr(slash + 1);
        json* at = &body;
        size_t start = 0;
        while (start < objectPart.size()) {
            // find() gives npos for the last name; the min turns that into the end of the object
            // part.
            size_t end = std::min(objectPart.find('/', start), objectPart.size());
            json* child = childNamed(*at, objectPart.substr(start, end - start));
            if (child == nullptr) {
                ctx_.fail("the template has no object '" + std::string(objectPart.substr(0, end)) +
                          "'");
                return;
            }
            start = end + 1;
            // A nested instance has not been expanded yet, so its objects cannot be looked up
            // here. The rest of the key waits for its own resolve(): if Door is an instance, it is
            // handed "Lock/Light.color". The number goes along, so "{i}" still means the outer
            // repeat's.
            if (child->contains("use")) {
                handedDown_[child].push_back({std::string(key.substr(start)), o.value, o.number});
                return;
            }
            at = child;
        }
        json* place = field(*at, target);
        // Null means field() has already reported why the place does not exist.
        if (place != nullptr) {
            assign(*place, o);
        }
    }

    // Where `target` ("Type.field[n].part" or an object key) lives in the object entry.
    json* field(json& object, std::string_view target) {
        size_t dot = target.find('.');
        if (dot == std::string_view::npos) {
            if (!isObjectKey(target)) {
                ctx_.fail("a field is set as Type.field, an object's own key as " +
                          std::string("active, tag, position, rotation or scale"));
                return nullptr;
            }
            // Creates the key when the template lacks it; the fresh null accepts a value of any
            // kind in assign().
            return &object[std::string(target)];
        }
        std::string typeName(target.substr(0, dot));
        std::string_view rest = target.substr(dot + 1);
        const TypeInfo* type = ctx_.registry()->find(typeName);
        if (type == nullptr) {
            ctx_.fail("unknown component type '" + typeName + "'");
            return nullptr;
        }
        json* component = nullptr;
        auto components = object.find("components");
        if (components != object.end() && components->is_array()) {
            for (json& c : *components) {
                auto kind = c.is_object() ? c.find("type") : c.end();
                if (kind != c.end() && kind->is_string() &&
                    kind->get_ref<const std::string&>() == typeName) {
                    // With two components of one type the key would be ambiguous, so it is refused
                    // instead of picking the first.
                    if (component != nullptr) {
                        ctx_.fail("the object has two " + typeName + " components");
                        return nullptr;
                    }
                    component = &c;
                }
            }
        }
        if (component == nullptr) {
            ctx_.fail("the object has no " + typeName + " component");
            return nullptr;
        }
        // Cuts at whichever of '[' and '.' comes first: "onClick[0].arg" gives the field "onClick"
        // and leaves "[0].arg". With neither, the min is npos and the whole text is the name.
        size_t cut = std::min(rest.find('['), rest.find('.'));
        std::string name(rest.substr(0, cut));
        rest = cut == std::string_view::npos ? "" : rest.substr(cut);
        if (type->binding(name) == nullptr) {
            ctx_.fail(typeName + " has no field '" + name + "'");
            return nullptr;
        }
        // A whole field may be set even if the template leaves it out, as long as the type has it.
        // Reaching into a part, below, needs a value that is already there.
        if (rest.empty()) {
            return &(*component)[name];
        }
        if (!component->contains(name)) {
            ctx_.fail("the template sets no '" + name + "' to change a part of");
            return nullptr;
        }
        json* at = &(*component)[name];
        while (!rest.empty()) {
            if (rest[0] == '[') {
                size_t close = rest.find(']');
                size_t index = 0;
                bool read = close != std::string_view::npos;
                if (read) {
                    auto [end, ec] = std::from_chars(rest.data() + 1, rest.data() + close, index);
                    // The index must fill the brackets completely, so "[]", "[1x]" and "[-1]" are
                    // all refused. It must also lie within the list: a set changes entries but
                    // cannot append any.
                    read = ec == std::errc{} && end == rest.data() + close;
                }
                if (!read || !at->is_array() || index >= at->size()) {
                    ctx_.fail("the template has no entry " +
                              std::string(rest.substr(0, read ? close + 1 : rest.size())) +
                              " here");
                    return nullptr;
                }
                at = &(*at)[index];
                rest = rest.substr(close + 1);
            } else if (rest[0] == '.') {
                // The search starts at 1 to step over the dot that begins this part.
                size_t next = std::min(rest.find('[', 1), rest.find('.', 1));
                std::string part(rest.substr(1, next == std::string_view::npos ? next : next - 1));
                rest = next == std::string_view::npos ? "" : rest.substr(next);
                // A missing key is allowed only as the last part, where it is created. For
                // ".offset.x" the offset has to exist already, while x may be new.
                if (!at->is_object() || (!rest.empty() && !at->contains(part))) {
                    ctx_.fail("the template has no '" + part + "' here");
                    return nullptr;
                }
                at = &(*at)[part];
            } else {
                ctx_.fail("expected [n] or .name after '" + name + "'");
                return nullptr;
            }
        }
        return at;
    }

    // Puts the override's value into the place field() found, provided its kind matches what the
    // template has there.
    void assign(json& place, const Override& o) {
        // The template's value decides what "{i}" turns into. For number 7 it becomes the text "7"
        // where the template holds a text, and the number 7 where it holds a number or nothing.
        json value =
            o.number ? substitute(o.value, *o.number, place.is_null() ? nullptr : &place) : o.value;
        // A null place, such as a key just created, takes any kind. Elsewhere a null value counts
        // as a kind of its own, so a set cannot blank a field that way.
        if (!place.is_null() && std::string_view(kindName(place)) != kindName(value)) {
            ctx_.fail(std::string("wrong kind: the template has ") + kindName(place) +
                      " here, the set gives " + kindName(value));
            return;
        }
        place = std::move(value);
    }

    // Builds one object from an entry that is already expanded, then its components and its
    // children. When the name, depth or budget is refused, nothing below the object is built
    // either.
    void object(const json& e, SceneObject& parent, const std::string& parentPath, int depth,
                SceneObject* root, bool isInstance, std::unordered_set<std::string>& siblings) {
        ctx_.objectPath = parentPath;
        ctx_.component.clear();
        ctx_.field.clear();
        if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
            ctx_.fail("every object needs a \"name\"");
            return;
        }
        const std::string& name = e["name"].get_ref<const std::string&>();
        // Stored in a deque because later additions do not move its elements: this reference is
        // used through the whole recursion, and queued components keep a pointer to the path.
        const std::string& path =
            paths_.emplace_back(parentPath.empty() ? name : parentPath + "/" + name);
        ctx_.objectPath = path;
        // The scene's own list is depth 1, so 64 levels pass and the first object on level 65 is
        // refused.
        if (depth > maxDepth) {
            ctx_.fail("objects nest deeper than " + std::to_string(maxDepth) + " levels");
            return;
        }
        // "." names a template instance in paths.
        if (name.empty() || name == "." || name.find('/') != std::string::npos) {
            // A '/' would make paths ambiguous, since it is the separator both here and in the
            // keys of a "set".
            ctx_.fail("an object name is not empty or '.', and has no '/'");
            return;
        }
        if (!siblings.insert(name).second) {
            ctx_.fail("two objects share this path");
            return;
        }
        // A second guard behind count(), kept on what is really being built. Setting full_ makes
        // entry() and repeat() stop at once.
        if (++objects_ > maxObjects) {
            ctx_.fail("the file makes more than " + std::to_string(maxObjects) + " objects");
            full_ = true;
            return;
        }
        SceneObject& made = parent.addChild(name);
        // Components and children of an instance see that instance as their root; a plain object
        // passes on the one it was given.
        SceneObject* scope = isInstance ? &made : root;
        for (const auto& [key, value] : e.items()) {
            ctx_.field = key;
            if (key == "name" || key == "children" || key == "components") {
                continue;
            }
            if (key == "active") {
                bool active = true;
                BindingTraits<bool>::load(value, active, ctx_);
                made.setActive(active);
            } else if (key == "tag") {
                std::string tag;
                BindingTraits<std::string>::load(value, tag, ctx_);
                made.setTag(tag);
            } else if (key == "position") {
                // Starts from the current value, so a position that is refused leaves the object
                // where it was. The scale below does the same.
                Vec3 position = made.transform().localPosition;
                readVec3(value, positionRange, position);
                made.setLocalPosition(position);
            } else if (key == "rotation") {
                Vec3 euler;
                readVec3(value, rotationRange, euler);
                made.setLocalRotation(Quat::fromEulerDegrees(euler));
            } else if (key == "scale") {
                Vec3 scale = made.transform().localScale;
                readVec3(value, scaleRange, scale);
                made.setLocalScale(scale);
            } else if (key == "use" || key == "set" || key == "repeat") {
                ctx_.fail("'" + key + "' belongs with a template instance");
            } else {
                ctx_.fail("unknown key");
            }
        }
        ctx_.field.clear();
        // Components are attached before the children are built, which gives the queue its
        // parent-first order.
        if (e.contains("components")) {
            components(e["components"], made, path, scope);
        }
        if (e.contains("children")) {
            objects(e["children"], made, path, depth + 1, scope);
        }
    }

    // Reads into a copy and writes `out` only if loading raised no error and the range check
    // passed, so the caller is left with the old vector and not a half-read one.
    void readVec3(const json& value, const ValueRange& range, Vec3& out) {
        size_t errors = ctx_.errors().size();
        Vec3 read = out;
        BindingTraits<Vec3>::load(value, read, ctx_);
        if (ctx_.errors().size() == errors && checkRange(value, range, ctx_)) {
            out = read;
        }
    }

    void components(const json& list, SceneObject& owner, const std::string& path,
                    SceneObject* root) {
        if (!list.is_array()) {
            ctx_.field = "components";
            ctx_.fail("must be a list");
            return;
        }
        for (const json& entry : list) {
            ctx_.objectPath = path;
            ctx_.field.clear();
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                ctx_.fail("every component needs a \"type\"");
                continue;
            }
            std::string typeName = entry["type"].get<std::string>();
            const TypeInfo* type = ctx_.registry()->find(typeName);
            if (type == nullptr) {
                ctx_.component = typeName;
                ctx_.fail("unknown component type");
                ctx_.component.clear();
                continue;
            }
            // Set while lists are expanded, so that a malformed "each" is reported with its
            // component type.
            ctx_.component = typeName;
            const json* fields = withListsExpanded(entry);
            ctx_.component.clear();
            std::unique_ptr<Component> made = type->create();
            // The plain pointer is taken before ownership moves to the object. The queue depends
            // on the object keeping the component alive until bindings() has run.
            Component* raw = made.get();
            owner.attach(std::move(made));
            pending_.push_back({raw, type, fields, &path, root});
        }
    }

    // {"each": "…{i}…", "count": N, "from": S} as a field's value, or spliced into a field's list,
    // stands for the N values it makes. The entry is copied only when it holds one.
    const json* withListsExpanded(const json& entry) {
        // Only a field's value and the direct entries of its list are tested; an "each" deeper
        // inside is passed on as it stands.
        auto isList = [](const json& v) { return v.is_object() && v.contains("each"); };
        bool any = false;
        for (const auto& [key, value] : entry.items()) {
            any = any || isList(value) ||
                  (value.is_array() && std::any_of(value.begin(), value.end(), isList));
        }
        if (!any) {
            return &entry;
        }
        // Held in bodies_ because the queued component keeps pointing at the copy after this call.
        json& copy = bodies_.emplace_back(json::object());
        for (const auto& [key, value] : entry.items()) {
            ctx_.field = key;
            if (isList(value)) {
                copy[key] = json::array();
                expandList(value, copy[key]);
            } else if (value.is_array()) {
                copy[key] = json::array();
                for (const json& element : value) {
                    if (isList(element)) {
                        // The made values go in at the place of the form: [8, {"each": "{i}",
                        // "count": 3}, 9] becomes [8, 0, 1, 2, 9].
                        expandList(element, copy[key]);
                    } else {
                        copy[key].push_back(element);
                    }
                }
            } else {
                copy[key] = value;
            }
        }
        ctx_.field.clear();
        return &copy;
    }

    // Appends to `out` and does not clear it, so several forms and plain entries can share one
    // list. On a fault it adds nothing.
    void expandList(const json& listForm, json& out) {
        long long count = -1;
        long long from = 0;
        bool ok = listForm.contains("count");
        for (const auto& [key, value] : listForm.items()) {
            if (key == "count" || key == "from") {
                // Once `ok` is false no number is read any more, so get() is not called on a value
                // of the wrong kind.
                ok = ok && value.is_number_integer();
                (key == "count" ? count : from) = ok ? value.get<long long>() : 0;
            } else {
                ok = ok && key == "each";
            }
        }
        if (!ok || count < 0 || count > maxListEntries || from < 0 || from > maxRepeatStart) {
            ctx_.fail("a list is {\"each\": VALUE, \"count\": N, \"from\": S} with N up to " +
                      std::to_string(maxListEntries));
            return;
        }
        for (long long i = from; i < from + count; ++i) {
            // No template value to compare with, so a lone "{i}" becomes a number here: from 1
            // with a count of 3 gives 1, 2, 3. Inside a longer text it stays part of the text.
            out.push_back(substitute(listForm["each"], i, nullptr));
        }
    }

    LoadContext& ctx_;
    // Borrowed, as is files_; both must outlive the builder. Null means there are no templates.
    const json* templates_;
    const TemplateFiles& files_;
    // Filled while the objects are built, in build order, and read by bindings().
    std::vector<PendingComponent> pending_;
    // Expanded instances and the paths of built objects, kept until the bindings are read.
    std::deque<json> bodies_;
    std::deque<std::string> paths_;
    // Overrides waiting for a nested instance, keyed by the address of its entry inside a body in
    // bodies_. resolve() picks them up when that entry's turn comes.
    std::unordered_map<const json*, std::vector<Override>> handedDown_;
    size_t objects_ = 0;
    bool full_ = false;
};

// An included name is a file beside the scene file or in a folder below it: a scene file can
// never make the loader open anything outside its own content folder.
bool safeIncludeName(const std::string& name) {
    // A leading '/' would make the name absolute, and joining it to the scene's folder would then
    // drop the folder. A backslash separates folders on some platforms only, so it is refused on
    // all of them.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos) {
        return false;
    }
    // Compared part by part: "a..b.json" is an ordinary name, while "a/../b.json" is refused.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

// "include": ["vehicles.json"] adds the templates of each listed file to the scene's own. An
// included file holds only "templates"; a template name given twice, by the scene or by two
// files, is an error naming both places.
void includeTemplates(const json& doc, const std::string& scenePath, json& templates,
                      TemplateFiles& files, LoadContext& ctx) {
    if (!doc.contains("include")) {
        return;
    }
    const json& list = doc["include"];
    ctx.field = "include";
    if (!list.is_array()) {
        ctx.fail("\"include\" is a list of template files");
        ctx.field.clear();
        return;
    }
    const std::filesystem::path folder = std::filesystem::path(scenePath).parent_path();
    // A faulty entry is reported and the rest are still read, so one load shows the faults of all
    // included files.
    for (const json& entry : list) {
        if (!entry.is_string() || !safeIncludeName(entry.get<std::string>())) {
            ctx.fail("an included file is named by a relative path inside the scene's folder");
            continue;
        }
        const std::string file = (folder / entry.get<std::string>()).string();
        std::ifstream in(file);
        // With exceptions turned off, a syntax error yields a discarded value that is tested
        // below.
        json included = in ? json::parse(in, nullptr, false) : json();
        std::string deepest;
        if (!in) {
            ctx.fail("cannot read the included file '" + file + "'");
        } else if (included.is_discarded() || !included.is_object()) {
            ctx.fail("the included file '" + file + "' is not a JSON object");
        } else if (deeperThan(included, maxJsonDepth, deepest)) {
            ctx.fail("the included file '" + file + "' nests deeper than " +
                     std::to_string(maxDepth) + " levels at '" + deepest + "'");
        } else {
            for (auto& [key, value] : included.items()) {
                // An included file cannot include others, since its own "include" is refused here
                // like any other key.
                if (key != "templates" || !value.is_object()) {
                    ctx.fail("the included file '" + file +
                             "' holds only \"templates\", an object of named templates; not '" +
                             key + "'");
                    continue;
                }
                for (auto body = value.begin(); body != value.end(); ++body) {
                    const std::string& name = body.key();
                    // `templates` holds the scene's own and all those taken from earlier files, so
                    // listing the same file twice is caught as well. A name missing from `files`
                    // belongs to the scene itself.
                    if (templates.contains(name)) {
                        auto earlier = files.find(name);
                        ctx.fail("template '" + name + "' of '" + file + "' is also in '" +
                                 (earlier == files.end() ? scenePath : earlier->second) + "'");
                        continue;
                    }
                    files[name] = file;
                    // Moved, not copied, as the included document is thrown away at the end of
                    // this round.
                    templates[name] = std::move(*body);
                }
            }
        }
    }
    ctx.field.clear();
}

}  // namespace

// Reads, checks and builds in one go and gives false with the collected faults in `error`. Objects
// are added to `scene` as they are read, so some may already be there when the result is false.
bool JsonSceneSource::build(Scene& scene, SceneLoad& load, std::string& error) {
    // Declared first and therefore destroyed last, after the document and everything built from it
    // in this function.
    const ContentArena::Scope documents;
    std::ifstream in(path_);
    if (!in) {
        error = path_ + ": cannot be read";
        return false;
    }
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path_ + ": not valid JSON";
        return false;
    }
    load.reportProgress(0.3f);
    LoadContext ctx(scene, scene.runtime().assets(), scene.runtime().registry(), path_);
    std::string deepest;
    // Comes before any other walk through the document, because later steps such as substitute()
    // recurse into its values.
    if (deeperThan(doc, maxJsonDepth, deepest)) {
        ctx.objectPath = deepest;
        ctx.fail("objects nest deeper than " + std::to_string(maxDepth) + " levels");
    } else if (!doc.is_object() || !doc.contains("objects")) {
        ctx.fail("a scene file is an object with an \"objects\" list");
    } else {
        for (const auto& [key, value] : doc.items()) {
            if (key != "objects" && key != "scene" && key != "templates" && key != "include") {
                ctx.fail("unknown key '" + key + "'");
            }
        }
        // Every value is checked before it is read; should one slip through, a file that holds
        // the wrong kind of value is still a fault of the file, never the end of the game.
        try {
            // Nothing reads the scene's templates from the document again: they move out whole.
            auto own = doc.find("templates");
            // A missing key becomes an empty object, so that includes have somewhere to add their
            // templates.
            json templates = own != doc.end() ? std::move(*own) : json::object();
            TemplateFiles files;
            // Templates of the wrong shape skip the includes; checkTemplates() then reports the
            // shape.
            if (templates.is_object()) {
                includeTemplates(doc, path_, templates, files, ctx);
            }
            Builder builder(ctx, &templates, files);
            // After an unknown key or a failed include the templates may be incomplete, so they
            // are not checked; that would only add misleading faults about missing names.
            bool fits = ctx.errors().empty() && builder.checkTemplates();
            // Runs only after checkTemplates() has passed, since sizing templates that use
            // themselves would not end.
            if (fits && builder.count(doc["objects"]) > maxObjects) {
                ctx.fail("the file makes more than " + std::to_string(maxObjects) + " objects");
                fits = false;
            }
            if (fits) {
                // The top list has an empty path, so its objects' paths begin without a '/', and
                // no instance root.
                builder.objects(doc["objects"], scene.root(), std::string{}, 1, nullptr);
                load.reportProgress(0.6f);
                // Run even if objects() reported faults, so that errors in fields show up in the
                // same load.
                builder.bindings();
            }
        } catch (const json::exception& e) {
            ctx.fail(std::string("a value of the wrong kind: ") + e.what());
        }
    }
    load.reportProgress(0.9f);
    // The first fault leads and a fault ends the list, so the first and the last line of a
    // refusal both name one; a long list says how many it leaves out.
    if (!ctx.errors().empty()) {
        // With 35 faults, the first is followed by "(35 faults; the first 20 are listed)" and then
        // by faults 2 to 20.
        const size_t shown = std::min<size_t>(ctx.errors().size(), 20);
        error = ctx.errors().front();
        if (ctx.errors().size() > shown) {
            error += "\n(" + std::to_string(ctx.errors().size()) + " faults; the first " +
                     std::to_string(shown) + " are listed)";
        }
        for (size_t i = 1; i < shown; ++i) {
            error += "\n" + ctx.errors()[i];
        }
        return false;
    }
    return true;
}

}  // namespace rs
