#pragma once

// Builds the scene resource of a name into an object, when there is one.

#include <string>

class cGameObject;

// False (nothing built, nothing logged) when no scene of that name exists.
bool BuildFromSceneNamed(cGameObject& object, const std::string& sceneName);
