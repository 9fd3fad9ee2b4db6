// Tyre player: a nut is tapped once its marker shows and the nut before it has been dealt with
// (a removed nut goes, a fitted nut's button stops answering), since each follow-up acts on the
// nut tapped last when it runs.
#include "app/autoplay/TyrePlayer.h"

#include "app/autoplay/PanelControls.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"

namespace rs {

namespace {

constexpr int removalNuts[] = {1, 2, 3, 4, 5};
constexpr int fittingNuts[] = {7, 8, 9, 10, 11};

SceneObject* objectAt(const SceneObject& panel, const std::string& path) {
    return panel.scene().find(path);
}

}  // namespace

void TyrePlayer::play(Context& context) {
    if (nuts_.empty()) {
        for (int i : removalNuts) {
            nuts_.push_back({findAnyControl(context.panel, context.registry,
                                            "TamirManager.LastikSok", OpArg{i}),
                             false});
        }
        for (int i : fittingNuts) {
            nuts_.push_back({findAnyControl(context.panel, context.registry,
                                            "TamirManager.LastikTak", OpArg{i}),
                             true});
        }
    }
    if (next_ >= nuts_.size() || !ready(context, next_)) {
        return;
    }
    if (context.controls.click(nuts_[next_].path).answered()) {
        ++next_;
        if (next_ == std::size(removalNuts)) {
            context.say("takes off the five wheel nuts");
        } else if (next_ == nuts_.size()) {
            context.say("fits the new wheel's five nuts");
        }
    }
}

bool TyrePlayer::ready(const Context& context, std::size_t nut) const {
    SceneObject* object = objectAt(context.panel, nuts_[nut].path);
    if (object == nullptr) {
        return false;
    }
    // The first nut needs no sign; every other one shows its marker when it is next.
    if (nut > 0 && !object->children().empty() &&
        !object->children().front()->activeInHierarchy()) {
        return false;
    }
    if (nut == 0) {
        return true;
    }
    const Nut& before = nuts_[nut - 1];
    SceneObject* previous = objectAt(context.panel, before.path);
    if (previous == nullptr || !before.fitting) {
        return previous == nullptr || !previous->activeInHierarchy();
    }
    auto* button = previous->getComponent<Button>();
    return button == nullptr || !button->canBeClicked();
}

}  // namespace rs
