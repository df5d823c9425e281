#pragma once

// Every object type of this folder, for the factory table.

#include "engine/source/scene_objects/clip_rect_object.h"
#include "engine/source/scene_objects/flash_object.h"
#include "engine/source/scene_objects/particle_objects.h"
#include "engine/source/scene_objects/sound_control_object.h"
#include "engine/source/scene_objects/text_object.h"
