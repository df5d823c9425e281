#include "engine/source/object_types/engine_object_types.h"

#include "engine/source/directx/device/device_block.h"
#include "engine/source/directx/device/directx_graphics.h"
#include "engine/source/gui/controls/button/button.h"
#include "engine/source/gui/controls/checkbox/checkbox.h"
#include "engine/source/gui/controls/slider/slider.h"
#include "engine/source/gui/editbox/edit_box.h"
#include "engine/source/gui/editbox/focus_group.h"
#include "engine/source/render_objects/render_objects.h"
#include "engine/source/scene/camera_object.h"
#include "engine/source/scene/clear_z_object.h"
#include "engine/source/scene/model_node.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/scene_objects/scene_object_types.h"

namespace
{

struct EngineType
{
    const char* name;
    // Null while the type's class is still to come: the name keeps its id,
    // and creating it gives no object.
    ObjectCreator creator;
    bool needsShaders;
};

const EngineType kEngineTypes[] = {
    {"object", &CreateSceneObject<cGameObject>, false},
    {"geometry", &CreateSceneObject<cGeometryObject>, false},
    {"camera", &CreateSceneObject<cCameraObject>, false},
    {"button", &CreateSceneObject<cButton>, false},
    {"anim_button", &CreateSceneObject<cAnimButton>, false},
    {"text", &CreateSceneObject<cText>, false},
    {"flash", &CreateSceneObject<cFlashObject>, false},
    {"slider", &CreateSceneObject<cSlider>, false},
    {"checkbox", &CreateSceneObject<cCheckbox>, false},
    {"render_target", &CreateSceneObject<cRenderTargetObject>, false},
    {"psystem", &CreateSceneObject<cPSystemObject>, false},
    {"editbox", &CreateSceneObject<cEditBox>, false},
    {"button_text", &CreateSceneObject<cButtonText>, false},
    {"menu_item", &CreateSceneObject<cMenuItem>, false},
    {"emitter", &CreateSceneObject<cEmitterObject>, false},
    {"clip_rect", &CreateSceneObject<cClipRectObject>, false},
    {"sound_control", &CreateSoundControlObject, false},
    {"target_object", &CreateSceneObject<cTargetObject>, false},
    {"clear_z", &CreateSceneObject<cClearZObject>, false},
    {"posteffect", &CreateSceneObject<cPostEffectObject>, true},
    {"motionblur", &CreateSceneObject<cMotionBlurObject>, true},
    {"radio", &CreateSceneObject<cRadio>, false},
    {"scene_light", &CreateSceneObject<cSceneLightObject>, false},
    {"water2d", &CreateSceneObject<cWater2DObject>, false},
    {"focus_group", &CreateSceneObject<cFocusGroup>, false},
};

} // namespace

void RegisterEngineObjectTypes(cObjectFactory& factory)
{
    // Every name is known whatever the renderer can do, so a scene read and
    // packed here keeps its types for a machine that can do more. Without
    // shaders a shader-only type is built as a plain object, which still
    // holds and draws its subtree.
    cDirectXGraphics::Instance();
    const bool shaders = gDeviceBlock.ShadersEnabled;
    for (const EngineType& type : kEngineTypes)
    {
        factory.Register(type.name,
                         type.needsShaders && !shaders ? &CreateSceneObject<cGameObject> : type.creator);
    }
}
