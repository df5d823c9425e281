#pragma once

// The object types that shape how a scene is seen: lights, render targets,
// water and the post effects, for the object factory.

#include "engine/source/render_objects/post_effect_objects.h"
#include "engine/source/render_objects/render_target_object.h"
#include "engine/source/render_objects/scene_light_object.h"
#include "engine/source/render_objects/target_object.h"
#include "engine/source/render_objects/water2d_object.h"
