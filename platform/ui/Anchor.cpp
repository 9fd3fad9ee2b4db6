// Anchor: the names of the anchor points and the lookup up the tree.
#include "platform/ui/Anchor.h"

#include <array>
#include <utility>

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"

namespace rs {

namespace {

// Turns anchor names into points and decides which anchor a widget follows. Both tree lookups
// count only an enabled Anchor: of() climbs from the object towards the root, while own() looks at
// a single object and takes the inherited answer from its caller, so a walk down the tree need not
// climb again at each object.
constexpr std::array<std::pair<std::string_view, AnchorPoint>, 12> names{{
    {"topLeft", AnchorPoint::TopLeft},
    {"top", AnchorPoint::Top},
    {"topRight", AnchorPoint::TopRight},
    {"left", AnchorPoint::Left},
    {"center", AnchorPoint::Center},
    {"right", AnchorPoint::Right},
    {"bottomLeft", AnchorPoint::BottomLeft},
    {"bottom", AnchorPoint::Bottom},
    {"bottomRight", AnchorPoint::BottomRight},
    {"topStretch", AnchorPoint::TopStretch},
    {"bottomStretch", AnchorPoint::BottomStretch},
    {"stretch", AnchorPoint::Stretch},
}};

}  // namespace

std::optional<AnchorPoint> anchorNamed(std::string_view name) {
    for (const auto& [text, point] : names) {
        if (text == name) {
            return point;
        }
    }
    return std::nullopt;
}

void Anchor::describe(Describe<Anchor>& d) {
    d.bind("to", &Anchor::to)
        .rule("to",
              "must be topLeft, top, topRight, left, center, right, bottomLeft, bottom, "
              "bottomRight or "
              "stretch",
              [](const Anchor& a) { return anchorNamed(a.to).has_value(); });
}

AnchorPoint Anchor::own(const SceneObject& object, AnchorPoint inherited) {
    const Anchor* anchor = object.getComponent<Anchor>();
    return anchor != nullptr && anchor->enabled() ? anchor->point() : inherited;
}

AnchorPoint Anchor::of(const SceneObject& object) {
    // The object itself is tried first. A disabled Anchor is passed over as if absent, so the
    // search goes on to the parent.
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        if (const Anchor* anchor = o->getComponent<Anchor>();
            anchor != nullptr && anchor->enabled()) {
            return anchor->point();
        }
    }
    // TopLeft has a shift of 0 both ways, so the widget keeps its reference place.
    return AnchorPoint::TopLeft;
}

}  // namespace rs
