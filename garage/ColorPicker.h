// Colour picker: reads the colour under the pointer from a colour-field texture, and the paint
// hook that previews and prices it on the vehicle on show.
#pragma once

#include <array>
#include <string>

#include "platform/core/ActionList.h"
#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace rs {

template <class T>
class Describe;
class Texture;
class Image;
class Text;
class MeshRenderer;
class GarageManager;

class ColorPicker : public Component {
public:
    static void describe(Describe<ColorPicker>& d);

    // The paint hook, wired to `Event`: while the paint panel's buy mode (1) is on, the picked
    // colour goes on the vehicle and is priced unless it is the paid one.
    void PUBLIC_SetColor();

    // The generic picker operations. The scene reaches the ones that take a component through
    // the object's path, and a colour field by its binding name.
    void PUBLIC_ShowHide();
    void PUBLIC_ShowHide(bool Active);
    Color PUBLIC_GetColor() const { return Result; }
    void PUBLIC_SetColor(Image& image);
    // A label on the canvas or a text in the world (a 3D text).
    void PUBLIC_SetColor(Text& text);
    // That renderer's own material instance, so the shared material stays as it is.
    void PUBLIC_SetColor(MeshRenderer& renderer);
    void PUBLIC_SetColor_FindObjectsByTag(const std::string& Tag);
    void PUBLIC_SetColor_Mono(const std::string& VariableName);
    void PUBLIC_SetColor_Mono(Component& component);
    void PUBLIC_SetColor_Mono(Component& component, const std::string& Variable);
    void PUBLIC_SetColorImage(const std::string& path);
    void PUBLIC_SetColorText(const std::string& path);
    void PUBLIC_SetColorRenderer(const std::string& path);
    void PUBLIC_SetColor_MonoOn(const std::string& path);

    // Fields in declared order.
    const Texture* TextureSource = nullptr;
    Image* Pointer = nullptr;
    Color Result{1, 1, 1, 1};
    ActionList Event;
    bool ShowHidePointerOnDragDrop = true;
    Image* Texture_Image = nullptr;
    std::array<float, 2> TextureSize{0, 0};
    std::array<float, 2> CursosPos{0, 0};
    bool cursorEnter = false;
    GarageManager* garageManager = nullptr;
    std::string targetVar;

protected:
    void awake() override;
    void onPointerEnter(const PointerEvent& e) override;
    void onPointerExit(const PointerEvent& e) override;
    void onPointerClick(const PointerEvent& e) override;
    void onDrag(const PointerEvent& e) override;
    void onEndDrag(const PointerEvent& e) override;

private:
    void pick(const PointerEvent& e);
    SceneObject* at(const std::string& path);
};

}  // namespace rs
