#pragma once

// The level interface's controls, each in its own file; this header gathers
// them for the object types that register them all.

#include "game_source/source/pages/building_page.h"
#include "game_source/source/pages/construction_page.h"
#include "game_source/source/pages/level_button.h"
#include "game_source/source/pages/material_page.h"
#include "game_source/source/pages/tourist_meter.h"
#include "game_source/source/pages/worker_page.h"
