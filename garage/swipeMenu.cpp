// Swipe menu: entry positions spread over the scroll bar, sizes eased a tenth a frame.
#include "garage/swipeMenu.h"

#include "platform/core/Describe.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Controls.h"

namespace rs {

namespace {

constexpr Vec3 focused{2, 2, 0};
constexpr Vec3 near{1.5f, 1.5f, 0};
// The odd entries between the choices are drawn mirrored, at half size.
constexpr Vec3 between{-0.5f, 0.5f, 0};

// One step a frame, whatever the frame time: a tenth of the way, z flattened.
void stepToward(SceneObject& entry, const Vec3& goal) {
    Vec3 s = entry.transform().localScale;
    s.x += (goal.x - s.x) * 0.1f;
    s.y += (goal.y - s.y) * 0.1f;
    s.z = 0;
    entry.setLocalScale(s);
}

}  // namespace

void swipeMenu::describe(Describe<swipeMenu>& d) {
    d.bind("scrollbar", &swipeMenu::scrollbar).op("ModiFocus", &swipeMenu::ModiFocus);
}

// A menu of fewer than two entries has no step between them: it does nothing.
void swipeMenu::update() {
    Scrollbar* bar = scrollbar->getComponent<Scrollbar>();
    const auto& entries = object().children();
    if (bar == nullptr || entries.size() < 2) {
        pos.clear();
        return;
    }
    scroll_pos = bar->value();
    const float d = 1.0f / static_cast<float>(entries.size() - 1);
    pos.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        pos[i] = d * static_cast<float>(i);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!(scroll_pos < pos[i] + d / 2 && scroll_pos > pos[i] - d / 2)) {
            continue;
        }
        const bool even = i % 2 == 0;
        if (even && static_cast<int>(i) != Sayac) {
            Sayac = static_cast<int>(i);
        }
        if (even) {
            stepToward(*entries[i], focused);
        }
        for (size_t j = 0; j < entries.size(); ++j) {
            if (j != i && j % 2 == 0) {
                stepToward(*entries[j], near);
            }
            if (j % 2 == 1) {
                stepToward(*entries[j], between);
            }
        }
    }
}

void swipeMenu::ModiFocus(int SecTog) {
    Scrollbar* bar = scrollbar->getComponent<Scrollbar>();
    const auto& entries = object().children();
    if (bar == nullptr || SecTog < 0 || static_cast<size_t>(SecTog) >= pos.size() ||
        pos.size() != entries.size()) {
        log().error("swipe menu '" + object().path() + "' has no entry " + std::to_string(SecTog) +
                    " to focus yet");
        return;
    }
    bar->setValue(pos[static_cast<size_t>(SecTog)]);
    for (size_t i = 0; i < entries.size(); ++i) {
        stepToward(*entries[i], static_cast<int>(i) == SecTog ? focused : near);
    }
}

}  // namespace rs
