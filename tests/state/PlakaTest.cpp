// Plate display tests: the stored text exactly as entered on every label, and the two colours.
#include "state/Plaka.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/store/MemoryPrefBackend.h"
#include "platform/ui/Widgets.h"

namespace rs {
namespace {

// Three labels start with a known text and colour, and the functions under test get them as a list
// of pointers. One function may change only the text and the other only the colour, so each test
// also checks that the other property kept its starting value. The pointers lead into this same
// object, so a Plates has to stay where it was built.
struct Plates {
    explicit Plates(std::vector<PrefEntry> saved = {})
        : prefs(std::make_unique<MemoryPrefBackend>(std::move(saved)), log) {
        for (Text& t : labels) {
            t.text = "old";
            t.color = {0.2f, 0.3f, 0.4f, 1};
            Plaka.push_back(&t);
        }
    }
    // Declared before prefs, which takes it in its constructor; members are built in the order
    // they are declared.
    Log log;
    PrefStore prefs;
    Text labels[3];
    std::vector<Text*> Plaka;
};

TEST(PlakaMetniYaz, EveryLabelShowsTheStoredTextExactlyAsEntered) {
    for (const char* plaka : {"34 ABC 12", "   ", ""}) {
        SCOPED_TRACE(std::string("'") + plaka + "'");
        std::vector<PrefEntry> saved;
        // A text without characters is not stored at all, so that pass covers a save that lacks
        // the key.
        if (*plaka != '\0') {
            saved.push_back({"plaka", std::string(plaka)});
        }
        Plates p(saved);

        PlakaMetniYaz(p.Plaka, p.prefs);

        for (const Text& t : p.labels) {
            EXPECT_EQ(t.text, plaka);
            EXPECT_EQ(t.color, (Color{0.2f, 0.3f, 0.4f, 1})) << "the text leaves the colour";
        }
    }
}

TEST(PlakaBoya, ZeroIsYellowOneIsWhiteAndAnyOtherLeavesTheColour) {
    struct Case {
        int renk;
        Color color;
    };
    // The last two rows expect the colour the labels started with.
    const Case cases[] = {{0, {1, 198.0f / 255.0f, 0, 1}},
                          {1, {1, 1, 1, 1}},
                          {2, {0.2f, 0.3f, 0.4f, 1}},
                          {-1, {0.2f, 0.3f, 0.4f, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renk);
        Plates p;

        PlakaBoya(p.Plaka, c.renk);

        for (const Text& t : p.labels) {
            EXPECT_EQ(t.color, c.color);
            EXPECT_EQ(t.text, "old");
        }
    }
}

}  // namespace
}  // namespace rs
