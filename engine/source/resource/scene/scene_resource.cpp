/*
 * Holds a scene tree together with the path index built over it. Load and ReadXml bring trees in,
 * Unload drops them, and all three go through ReplaceTree, so the tree and its index change
 * together. FindDescription hands out pointers into the current tree, which are valid only until
 * that tree is replaced or dropped.
 */
#include "engine/source/resource/scene/scene_resource.h"

#include <new>

#include "engine/source/log/log.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/sources/win32/streams/stream.h"

cSceneResource::cSceneResource(const std::string& resourceName, const ResourceSource& resourceSource)
    : cResource(resourceName, resourceSource)
{
}

cSceneResource::~cSceneResource() = default;

void cSceneResource::ReplaceTree(std::unique_ptr<SceneNode> tree)
{
    // The index points into the old tree, so it is emptied before the next line frees those nodes.
    pathIndex.clear();
    root = std::move(tree);
    if (root)
    {
        pathIndex.Build(*root);
    }
}

bool cSceneResource::Load()
{
    cMemoryStream bytes;
    if (!source.ReadAll(bytes) || bytes.GetSize() == 0)
    {
        return true;
    }
    auto tree = std::make_unique<SceneNode>();
    if (!ReadSceneBinary(bytes.GetData(), bytes.GetSize(), *tree, GetSceneObjectTypes()))
    {
        LOGF(2, "Scene [%s] is damaged", name.c_str());
    }
    ReplaceTree(std::move(tree));
    return true;
}

void cSceneResource::Unload()
{
    // A tree built by ReadXml has no bytes to be read from again at the next reference, so
    // dropping it would lose the scene.
    if (!source.IsEmpty())
    {
        ReplaceTree(nullptr);
    }
}

void cSceneResource::Register()
{
    Registry().Enter(this);
}

void cSceneResource::Unregister()
{
    Registry().Remove(this);
}

void cSceneResource::WritePacked(cStream& stream)
{
    // A packed scene that was never referenced has no tree yet.
    if (!root)
    {
        cResource::WritePacked(stream);
        return;
    }
    WriteSceneBinary(stream, *root, GetSceneObjectTypes());
}

void cSceneResource::ReadXml(cXmlNode* element)
{
    if (element == nullptr)
    {
        return;
    }
    ReplaceTree(std::make_unique<SceneNode>(ParseSceneXml(*element, name, GetSceneObjectTypes())));
}

std::string cSceneResource::GetTypeName()
{
    return "scene_resource";
}

ResourceRegistry& cSceneResource::Registry()
{
    // Never destroyed: groups unregister at exit in any order.
    static ResourceRegistry* registry = new ResourceRegistry;
    return *registry;
}

cResource* cSceneResource::Create(const std::string& name, const ResourceSource& source)
{
    // Null when there is no memory for the object.
    return new (std::nothrow) cSceneResource(name, source);
}

void cSceneResource::RegisterType()
{
    // Must run before scenes are created by type name, since the manager uses the "data" factory
    // for a type without one.
    cResourceManager::Instance()->RegisterType("scene_resource", &cSceneResource::Create);
}

SceneNode* cSceneResource::FindDescription(const std::string& path) const
{
    SceneNode* found = pathIndex.Find(path);
    if (found == nullptr)
    {
        ReportMissingObject(path);
    }
    return found;
}

void cSceneResource::ReportMissingObject(const std::string& path)
{
    LOGF(0, "object[%s] not found", path.c_str());
}
