#include "tools/datacheck/data_check.h"

#include <map>
#include <set>

#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/text/resource_text.h"
#include "game_source/source/object_types/object_types.h"

namespace
{

// Scene properties whose text is the name of a resource of a type.
struct NamedProperty
{
    const char* property;
    const char* type;
};

constexpr NamedProperty kNamedProperties[] = {
    {"texture", "texture"},
    {"click_snd", "sound"},
    {"select_snd", "sound"},
    {"sound", "sound"},
};

class cChecker
{
public:
    cChecker(const std::vector<cResource*>& all, DataCheckResult& checkResult) : result(checkResult)
    {
        for (cResource* resource : all)
        {
            const std::string type = resource->GetTypeName();
            byType[type][resource->GetName()] = resource;
            typesOf[resource->GetName()].insert(type);
        }
    }

    void Run()
    {
        for (const auto& [name, resource] : byType["scene_resource"])
        {
            CheckScene(static_cast<cSceneResource*>(resource));
        }
        for (const auto& [name, resource] : byType["font"])
        {
            // A packed font reads its record when it loads.
            AddRefResource(resource);
            const std::string texture = static_cast<cResourceFont*>(resource)->GetTextureName();
            ReleaseResource(resource);
            Expect("font " + name, "texture", texture, "texture");
        }
    }

private:
    void Problem(const std::string& where, const std::string& text)
    {
        result.problems.push_back(where + ": " + text);
    }

    // Counts one check; false (with a problem) when no resource of the type
    // has the name.
    bool Expect(const std::string& where, const std::string& what, const std::string& name, const std::string& type)
    {
        ++result.checks;
        if (byType[type].count(name) != 0)
        {
            return true;
        }
        std::string text = what + " \"" + name + "\" is not a " + type + " resource";
        const auto other = typesOf.find(name);
        if (other != typesOf.end())
        {
            text += " (it is";
            for (const std::string& found : other->second)
            {
                text += " " + found;
            }
            text += ")";
        }
        Problem(where, text);
        return false;
    }

    void CheckScene(cSceneResource* scene)
    {
        // Packed scenes read their tree at the first reference.
        AddRefResource(scene);
        if (scene->GetRoot() == nullptr)
        {
            ++result.checks;
            Problem(scene->GetName(), "the scene has no tree");
        }
        else
        {
            CheckNode(*scene->GetRoot(), scene->GetName(), true);
            Build(*scene->GetRoot());
        }
        ReleaseResource(scene);
    }

    // The scene built as the game builds it, detached, then dropped: what
    // its models and motions do when they are bound must not bring the
    // game down.
    void Build(const SceneNode& root)
    {
        if (!cObjectManager::IsAlive())
        {
            return;
        }
        ++result.checks;
        cGameObject top(root.name, nullptr);
        top.BuildFromScene(root);
    }

    void CheckNode(const SceneNode& node, const std::string& path, bool isRoot)
    {
        ++result.checks;
        if (node.typeId < 0)
        {
            Problem(path, "unknown object type");
        }
        if (isRoot && !node.motions.empty())
        {
            Problem(path, "clips on the scene root are never played (put them on a top-level object)");
        }
        if (!node.model.empty())
        {
            Expect(path, "model", node.model, "model");
        }
        for (const PropertyPairDesc& property : node.properties)
        {
            for (const NamedProperty& named : kNamedProperties)
            {
                if (property.name == named.property && !property.value.empty())
                {
                    Expect(path, property.name, property.value, named.type);
                }
            }
        }
        CheckMotion(node, path);
        for (const SceneNode& child : node.children)
        {
            CheckNode(child, path + "/" + child.name, false);
        }
    }

    void CheckMotion(const SceneNode& node, const std::string& path)
    {
        if (node.motion.empty())
        {
            for (const MotionClipDesc& clip : node.motions)
            {
                ++result.checks;
                Problem(path, "clip \"" + clip.name + "\" without a motion");
            }
            return;
        }
        if (!Expect(path, "motion", node.motion, "motion_resource"))
        {
            return;
        }
        cMotionResource* motion = static_cast<cMotionResource*>(byType["motion_resource"][node.motion]);
        AddRefResource(motion);
        const MotionData* data = motion->GetData();
        ++result.checks;
        if (data == nullptr || data->times.empty())
        {
            Problem(path, "motion \"" + node.motion + "\" has no keys");
        }
        else
        {
            if (!MotionTimesAscend(*data))
            {
                Problem(path, "motion \"" + node.motion + "\": key times do not ascend");
            }
            const float firstKey = data->times.front();
            const float lastKey = data->times.back();
            for (const MotionClipDesc& clip : node.motions)
            {
                ++result.checks;
                if (!(clip.first >= firstKey && clip.last <= lastKey && clip.first <= clip.last))
                {
                    Problem(path, "clip \"" + clip.name + "\" window " + std::to_string(clip.first) + " to " +
                                      std::to_string(clip.last) + " is not inside the keys of \"" + node.motion +
                                      "\" (" + std::to_string(firstKey) + " to " + std::to_string(lastKey) + ")");
                }
            }
        }
        ReleaseResource(motion);
    }

    DataCheckResult& result;
    std::map<std::string, std::map<std::string, cResource*>> byType;
    std::map<std::string, std::set<std::string>> typesOf;
};

} // namespace

void RegisterDataCheckTypes()
{
    RegisterGraphicsResourceTypes();
    RegisterShaderEffectResourceType();
    RegisterSoundResourceType();
    RegisterScriptResourceType();
    RegisterTextResourceType();
    RegisterSceneDataResourceTypes();
}

void CheckResources(const std::vector<cResource*>& resources, DataCheckResult& result)
{
    cChecker(resources, result).Run();
}

DataCheckResult CheckDataSet(const std::string& runtimeFolder)
{
    // Its factory names the object types while the scenes are read, so it
    // comes before the groups.
    RegisterGameObjectTypes(cObjectManager::Instance()->factory);
    // Types that exist only with shaders are known by name all the same: a
    // pack written where shaders run names them, and XML scenes take any
    // element name.
    for (const char* shaderType : {"posteffect", "motionblur"})
    {
        cObjectManager::Instance()->factory.Register(shaderType, nullptr);
    }
    SetSceneObjectTypes(&cObjectManager::Instance()->factory);
    cResourceManager* manager = cResourceManager::Instance();
    std::vector<std::string> paths;
    std::vector<cResource*> resources;
    for (const char* group : {"data", "localization", "splash"})
    {
        const std::string path = runtimeFolder + "/" + group;
        manager->AddGroup(path);
        paths.push_back(path);
        if (const cResourceGroup* mounted = manager->FindGroup(path))
        {
            resources.insert(resources.end(), mounted->GetResources().begin(), mounted->GetResources().end());
        }
    }
    DataCheckResult result;
    CheckResources(resources, result);
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
    {
        manager->RemoveGroup(*path);
    }
    return result;
}
