// Colour picker: the pick rule, the paint hook and the generic colour setters.
#include "garage/ColorPicker.h"

#include "garage/GarageManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Describe.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/render/Assets.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/PrefStore.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Widgets.h"
#include "state/Keys.h"

namespace rs {

namespace {
constexpr int paintPrice = 1000;
// Colours closer than this (the sum of the squared channel differences) count as the same.
constexpr float sameColour = 1e-10f;
}  // namespace

void ColorPicker::describe(Describe<ColorPicker>& d) {
    d.bind("TextureSource", &ColorPicker::TextureSource)
        .optional()
        .bind("Pointer", &ColorPicker::Pointer)
        .optional()
        .bind("Result", &ColorPicker::Result)
        .optional()
        .bind("Event", &ColorPicker::Event)
        .optional()
        .bind("ShowHidePointerOnDragDrop", &ColorPicker::ShowHidePointerOnDragDrop)
        .optional()
        .op("PUBLIC_SetColor", static_cast<void (ColorPicker::*)()>(&ColorPicker::PUBLIC_SetColor))
        .op("PUBLIC_ShowHide", static_cast<void (ColorPicker::*)()>(&ColorPicker::PUBLIC_ShowHide))
        .op("PUBLIC_Show", static_cast<void (ColorPicker::*)(bool)>(&ColorPicker::PUBLIC_ShowHide))
        .op("PUBLIC_SetColorImage", &ColorPicker::PUBLIC_SetColorImage)
        .op("PUBLIC_SetColorText", &ColorPicker::PUBLIC_SetColorText)
        .op("PUBLIC_SetColorRenderer", &ColorPicker::PUBLIC_SetColorRenderer)
        .op("PUBLIC_SetColor_FindObjectsByTag", &ColorPicker::PUBLIC_SetColor_FindObjectsByTag)
        .op("PUBLIC_SetColor_Mono", static_cast<void (ColorPicker::*)(const std::string&)>(
                                        &ColorPicker::PUBLIC_SetColor_Mono))
        .op("PUBLIC_SetColor_MonoOn", &ColorPicker::PUBLIC_SetColor_MonoOn);
}

// Without its colour field or its own image the picker cannot pick: it says so and stays off.
void ColorPicker::awake() {
    Texture_Image = object().getComponent<Image>();
    if (TextureSource != nullptr && Texture_Image != nullptr) {
        TextureSize = {static_cast<float>(TextureSource->width()),
                       static_cast<float>(TextureSource->height())};
        garageManager = scene().findObjectOfType<GarageManager>();
        return;
    }
    log().error("Color Picker: Missing script objects. Please check all required objects.");
    if (Texture_Image == nullptr) {
        log().error(
            "Color Picker - Additional: The script is not assigned to the UI Image object!");
    }
    setEnabled(false);
}

void ColorPicker::onPointerEnter(const PointerEvent&) {
    cursorEnter = true;
}

void ColorPicker::onPointerExit(const PointerEvent&) {
    cursorEnter = false;
}

void ColorPicker::onPointerClick(const PointerEvent& e) {
    pick(e);
}

void ColorPicker::onDrag(const PointerEvent& e) {
    pick(e);
    if (Pointer != nullptr && ShowHidePointerOnDragDrop) {
        Pointer->object().setActive(true);
    }
}

void ColorPicker::onEndDrag(const PointerEvent&) {
    if (Pointer != nullptr && ShowHidePointerOnDragDrop) {
        Pointer->object().setActive(false);
    }
}

// The pixel under the pointer, the bounds inclusive at both ends: a pointer exactly on the far
// edge reads the last column or row (the texture clamps it inside), a point off the field or one
// that is not a number keeps the last colour. The event fires either way.
void ColorPicker::pick(const PointerEvent& e) {
    if (!cursorEnter) {
        return;
    }
    const Vec3 p = Image::screenPoint(e.x, e.y);
    if (Pointer != nullptr) {
        Pointer->moveTo(p);
    }
    const Vec3 q = Texture_Image->screenPointToLocal(p.x, p.y);
    const float u = q.x * (static_cast<float>(TextureSource->width()) / Texture_Image->rect.w);
    const float w = q.y * (static_cast<float>(TextureSource->height()) / Texture_Image->rect.h);
    CursosPos = {u, w};
    if (u >= 0 && u <= TextureSize[0] && w >= 0 && w <= TextureSize[1]) {
        Result = TextureSource->getPixel(static_cast<int>(u), static_cast<int>(w));
    }
    Event.invoke();
}

// Over a wrap the colour tints it.
void ColorPicker::PUBLIC_SetColor() {
    if (garageManager == nullptr || garageManager->BuyMode != 1) {
        return;
    }
    Material* boya = garageManager->seciliBoya();
    if (boya == nullptr) {
        return;
    }
    boya->color = Result;
    const Color& paid = garageManager->SonBoya;
    const float dr = Result.r - paid.r, dg = Result.g - paid.g, db = Result.b - paid.b,
                da = Result.a - paid.a;
    if (dr * dr + dg * dg + db * db + da * da < sameColour) {
        garageManager->BuyBtn->setActive(false);
        return;
    }
    prefs().setInt(keys::BoyaAl, 1);
    garageManager->BuyBtn->setActive(true);
    garageManager->AracFiyatText->text = runtime().numbers().grouped(paintPrice);
}

void ColorPicker::PUBLIC_ShowHide() {
    object().setActive(!object().activeSelf());
}

void ColorPicker::PUBLIC_ShowHide(bool Active) {
    object().setActive(Active);
}

void ColorPicker::PUBLIC_SetColor(Image& image) {
    image.color = Result;
}

void ColorPicker::PUBLIC_SetColor(Text& text) {
    text.color = Result;
}

void ColorPicker::PUBLIC_SetColor(MeshRenderer& renderer) {
    renderer.ownMaterial().color = Result;
}

void ColorPicker::PUBLIC_SetColor_FindObjectsByTag(const std::string& Tag) {
    for (SceneObject* tagged : scene().findObjectsWithTag(Tag)) {
        if (auto* renderer = tagged->getComponent<MeshRenderer>()) {
            PUBLIC_SetColor(*renderer);
        }
    }
}

void ColorPicker::PUBLIC_SetColor_Mono(const std::string& VariableName) {
    targetVar = VariableName;
}

void ColorPicker::PUBLIC_SetColor_Mono(Component& component) {
    PUBLIC_SetColor_Mono(component, targetVar);
}

// A colour field by the name the component's type declares it under; a field that is not a
// colour, or no field of that name, is left alone.
void ColorPicker::PUBLIC_SetColor_Mono(Component& component, const std::string& Variable) {
    const TypeInfo* type = runtime().registry().find(component);
    const BindingInfo* field = type == nullptr ? nullptr : type->binding(Variable);
    if (field == nullptr || field->type->kind != ValueKind::Plain ||
        field->type->type != typeid(Color)) {
        log().error("no colour field '" + Variable + "' on '" + component.object().path() + "'");
        return;
    }
    field->write(&component, [this](void* value) { *static_cast<Color*>(value) = Result; });
}

SceneObject* ColorPicker::at(const std::string& path) {
    SceneObject* found = scene().find(path);
    if (found == nullptr) {
        log().error("Color Picker: no object at '" + path + "'");
    }
    return found;
}

void ColorPicker::PUBLIC_SetColorImage(const std::string& path) {
    if (SceneObject* o = at(path); o != nullptr && o->getComponent<Image>() != nullptr) {
        PUBLIC_SetColor(*o->getComponent<Image>());
    }
}

void ColorPicker::PUBLIC_SetColorText(const std::string& path) {
    if (SceneObject* o = at(path); o != nullptr && o->getComponent<Text>() != nullptr) {
        PUBLIC_SetColor(*o->getComponent<Text>());
    }
}

void ColorPicker::PUBLIC_SetColorRenderer(const std::string& path) {
    if (SceneObject* o = at(path); o != nullptr && o->getComponent<MeshRenderer>() != nullptr) {
        PUBLIC_SetColor(*o->getComponent<MeshRenderer>());
    }
}

// The first component of the object whose type declares a colour field named `targetVar`.
void ColorPicker::PUBLIC_SetColor_MonoOn(const std::string& path) {
    SceneObject* o = at(path);
    if (o == nullptr) {
        return;
    }
    for (const auto& c : o->components()) {
        const TypeInfo* type = runtime().registry().find(*c);
        const BindingInfo* field = type == nullptr ? nullptr : type->binding(targetVar);
        if (field != nullptr && field->type->type == typeid(Color)) {
            PUBLIC_SetColor_Mono(*c, targetVar);
            return;
        }
    }
    log().error("no colour field '" + targetVar + "' on '" + path + "'");
}

}  // namespace rs
