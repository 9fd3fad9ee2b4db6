// The content arena: documents built in a scope stay sound however long their values live and
// wherever they are freed (the ASan build catches a read of a block given back too early).
#include "platform/content/ContentArena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/content/ContentJson.h"

namespace rs {
namespace {

json document(int entries) {
    json doc = json::object();
    for (int i = 0; i < entries; ++i) {
        doc["key" + std::to_string(i)] = {{"position", {i, i + 1, i + 2}}, {"name", "Object"}};
    }
    return doc;
}

TEST(ContentArenaTest, AValueCopiedOutOfABuildOutlivesItsScope) {
    json kept;
    {
        const ContentArena::Scope scope;
        // Several blocks' worth, so the copy's nodes are spread over blocks the arena left.
        const json doc = document(2000);
        kept = doc["key1999"];
        json dropped = document(10);
    }
    json later = document(3);
    EXPECT_EQ(kept["position"][2], 2001);
    EXPECT_EQ(kept["name"], "Object");
    EXPECT_EQ(later["key2"]["position"][0], 2);
}

TEST(ContentArenaTest, ValuesAreFreedOnAnotherThreadAndAfterTheScope) {
    std::vector<json> built;
    {
        const ContentArena::Scope scope;
        for (int i = 0; i < 50; ++i) {
            built.push_back(document(40));
        }
    }
    std::thread other([&built] {
        for (size_t i = 0; i < built.size(); i += 2) {
            built[i] = json();
        }
    });
    other.join();
    for (size_t i = 1; i < built.size(); i += 2) {
        EXPECT_EQ(built[i]["key39"]["position"][1], 40);
    }
}

TEST(ContentArenaTest, ScopesNestAndLargeListsTakeTheHeap) {
    const ContentArena::Scope outer;
    json fromOuter = document(5);
    json big = json::array();
    {
        const ContentArena::Scope inner;
        for (int i = 0; i < 5000; ++i) {
            big.push_back(i);
        }
        fromOuter["added"] = document(5);
    }
    fromOuter["after"] = "inner closed";
    EXPECT_EQ(big.size(), 5000u);
    EXPECT_EQ(big[4999], 4999);
    EXPECT_EQ(fromOuter["added"]["key4"]["position"][0], 4);
    EXPECT_EQ(fromOuter["after"], "inner closed");
}

TEST(ContentArenaTest, WithoutAScopeEveryAllocationIsTheHeaps) {
    void* p = ContentArena::allocate(64);
    ASSERT_NE(p, nullptr);
    std::memset(p, 0xab, 64);
    ContentArena::deallocate(p, 64);
    json doc = document(100);
    EXPECT_EQ(doc.size(), 100u);
}

}  // namespace
}  // namespace rs
