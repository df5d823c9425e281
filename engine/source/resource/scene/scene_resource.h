#pragma once

// Scene resources (type "scene_resource"): a tree of scene descriptions,
// declared by a "resource" element of a description file (the XML form,
// kept for the resource's life) or read from a pack (the binary form, read
// at the first reference and dropped at the last), with an index from
// "/"-separated paths to every node.

#include <memory>
#include <string>

#include "engine/source/resource/resource.h"
#include "engine/source/resource/scene/scene_node.h"

class cSceneResource : public cResource
{
public:
    cSceneResource(const std::string& resourceName, const ResourceSource& resourceSource);
    ~cSceneResource() override;

    // With source bytes, replaces the tree with the binary form read from
    // them; without, nothing changes. Always true: a damaged form is logged
    // and keeps what was read.
    bool Load() override;
    // A resource with a source drops its tree; one read from XML keeps it.
    void Unload() override;
    void Register() override;
    void Unregister() override;
    // The binary form of the tree; without one, the source's bytes.
    void WritePacked(cStream& stream) override;
    // Builds the tree from the element's children and the path index.
    void ReadXml(cXmlNode* element) override;
    std::string GetTypeName() override;

    static ResourceRegistry& Registry();
    static cResource* Create(const std::string& name, const ResourceSource& source);
    // The type "scene_resource" with the resource manager (scenes have no
    // file extension: they are declared in description files or packed).
    static void RegisterType();

    // The node under the path; logs it as missing and answers null when
    // there is none.
    SceneNode* FindDescription(const std::string& path) const;
    // For code that searches the index itself.
    static void ReportMissingObject(const std::string& path);

    // Null while nothing is loaded.
    SceneNode* GetRoot() const { return root.get(); }

    const ScenePathIndex& GetPathIndex() const { return pathIndex; }

private:
    void ReplaceTree(std::unique_ptr<SceneNode> tree);

    std::unique_ptr<SceneNode> root;
    ScenePathIndex pathIndex;
};

using SceneResourceHandle = ResourceHandle<cSceneResource>;
