#pragma once

// "game_config", read once early in the game object's construction, before
// any window shows text or a cursor. The root element (any name) holds the
// sections "texts", "config", "appstore", "fonts" and "cursors"; other
// elements are ignored. Nothing is saved.

#include <string>
#include <string_view>

#include "engine/source/math/vector3.h"
#include "engine/source/xml/xml.h"

// The "xml" resource "game_config"; without it nothing is read (logged).
void ReadGameConfig();
// The sections under the document's root, in document order.
void ReadGameConfig(const cXmlNode& root);

// "1" and "true" exactly; anything else, or no attribute, is false.
bool ReadConfigFlag(const cXmlNode& element, const char* attributeName);
// Up to three numbers as "%f %f %f" reads them: the first that does not
// parse ends the list, and the missing components are 0.
Vector3 ParseHotSpot(std::string_view text);
// Only web links (IsWebLink) are kept for the store button, which opens
// them; anything else becomes "".
std::string SafeStoreLink(const std::string& link);
