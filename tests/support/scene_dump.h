#pragma once

// The scene tree as text, one line per object in tree order:
//   root/camera/menu object e=1/1 v=1/1 wait=0 del=0 color=1,1,1,0.5
// path, type, state (enabled own/effective, waiting for the first update,
// marked for deletion), visible own/effective, effective colour. Tests
// compare it as text; `extra` adds a column of a later type's own state.

#include <functional>
#include <string>

class cGameObject;

using SceneDumpExtra = std::function<std::string(const cGameObject&)>;

std::string DumpSceneLine(const cGameObject& object, const SceneDumpExtra& extra = {});
std::string DumpSceneTree(const cGameObject& top, const SceneDumpExtra& extra = {});

// An `extra` column: where the object is in the world, its local box when it
// has one, and its sort key when set ("at=512,384,0 box=240x48 sort=2").
std::string DumpPlacement(const cGameObject& object);
