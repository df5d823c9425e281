/*
 * Gives the object a depth-clearing node at construction, which cGameObject then draws and
 * deletes.
 */
#include "engine/source/scene/clear_z_object.h"

cClearZObject::cClearZObject(const std::string& objectName, cGameObject* parent)
    : cGameObject(objectName, parent)
{
    SetGraphicNode(new cClearZNode(this));
}

const char* cClearZObject::GetTypeName() const
{
    return "clear_z";
}
