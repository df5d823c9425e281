#pragma once

// The engine's object types by name, in the order that fixes their ids: the
// scene tree's own, the GUI controls, the scene objects and the render
// objects. Called once the renderer knows whether it has shaders, before
// anything else registers a type and before scenes are read.

class cObjectFactory;

void RegisterEngineObjectTypes(cObjectFactory& factory);
