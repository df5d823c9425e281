/*
 * Indexes a list of resources by type and name, then reports names that resolve to no resource of
 * the needed type and scene content that breaks the authoring rules. CheckDataSet mounts the
 * groups of a folder and hands their resources to CheckResources, which runs a cChecker over them.
 * The checker loads the text tables, then goes through scenes, particles, emitters, XML
 * configuration and fonts. Its lookups share the maps byType and typesOf, and its findings go into
 * the caller's DataCheckResult. The groups must stay mounted until the checker is done, because it
 * holds plain pointers to their resources.
 */
#include "tools/datacheck/data_check.h"

#include <map>
#include <set>

#include "engine/source/directx/resource_types/graphics_resource_types.h"
#include "engine/source/directx/resource_types/resource_particle.h"
#include "engine/source/directx/text/resource_font.h"
#include "engine/source/dsound/resource_sound.h"
#include "engine/source/motion/motion_resource.h"
#include "engine/source/object_types/engine_object_types.h"
#include "engine/source/resource/resource_manager.h"
#include "engine/source/resource/scene/scene_resource.h"
#include "engine/source/scene/game_object.h"
#include "engine/source/scene/object_manager.h"
#include "engine/source/script/resource_script.h"
#include "engine/source/text/resource_text.h"
#include "engine/source/text/text_manager.h"
#include "engine/source/xml/xml.h"
#include "game_source/source/object_types/object_types.h"

namespace
{

// Scene properties whose text is the name of a resource of a type.
struct NamedProperty
{
    // Compared with the property name by exact text, so case matters.
    const char* property;
    // Has to be spelled as GetTypeName returns it, because Expect uses it as the first key into
    // byType.
    const char* type;
};

// A node with "click_snd" set to "door" is looked up as byType["sound"]["door"]. The property name
// and the type name can differ, as "particles" and "particle" do.
constexpr NamedProperty kNamedProperties[] = {
    {"texture", "texture"}, {"click_snd", "sound"}, {"select_snd", "sound"},
    {"sound", "sound"},     {"emitter", "emitter"}, {"particles", "particle"},
};

// Scenes of windows that close themselves once their one-shot "working"
// clip ends (the logos).
constexpr const char* kSelfClosingScenes[] = {"verrin_logo", "quendals_logo", "portal_logo",
                                              "verrin_logo_splash"};

// The types a building page refreshes as its build buttons.
constexpr const char* kButtonTypes[] = {"button", "anim_button", "button_text"};

// Takes the list as a reference to an array of any length, so the range-for knows its bounds; a
// pointer parameter would lose the length.
bool OneOf(const std::string& text, const auto& list)
{
    for (const char* item : list)
    {
        if (text == item)
        {
            return true;
        }
    }
    return false;
}

// Gives the value of the first property with the name. A missing property and one written empty
// both return an empty string, so present tells them apart. It is set on both paths, which lets a
// caller reuse one flag for several lookups.
std::string PropertyOf(const SceneNode& node, const std::string& name, bool& present)
{
    for (const PropertyPairDesc& property : node.properties)
    {
        if (property.name == name)
        {
            present = true;
            return property.value;
        }
    }
    present = false;
    return std::string();
}

// A missing attribute and an empty one both come back as an empty string; the callers here treat
// the two alike.
std::string AttributeOf(const cXmlNode& element, const char* name)
{
    const cXmlNode* attribute = element.FindAttribute(name);
    return attribute != nullptr ? attribute->value : std::string();
}

// The motion writes its object's matrix: translation, rotation or scale keys.
bool MovesItsObject(const MotionData& data)
{
    return !data.translations.empty() || !data.rotations.empty() || !data.scales.empty();
}

// Makes one pass over one list of resources. It owns none of them, and its counts and problems are
// added to whatever the caller's result already holds.
class cChecker
{
public:
    cChecker(const std::vector<cResource*>& all, DataCheckResult& checkResult) : result(checkResult)
    {
        for (cResource* resource : all)
        {
            const std::string type = resource->GetTypeName();
            // Assignment through operator[] replaces an earlier entry: with a texture "logo" in
            // both the first and the third group, the one from the third is what the checks see.
            byType[type][resource->GetName()] = resource;
            typesOf[resource->GetName()].insert(type);
        }
    }

    // LoadTexts has to come first: the scene and configuration checks look text ids up in the text
    // manager and read haveTexts, and CheckConfigurations passes over the tables recorded in
    // textTables.
    void Run()
    {
        LoadTexts();
        // The checks inside this loop call byType[type], which may add an empty inner map for a
        // type without resources. A std::map keeps references to its other elements valid on
        // insertion, so the inner map walked here stays usable; another container might not allow
        // this.
        for (const auto& [name, resource] : byType["scene_resource"])
        {
            // The cast is unchecked and relies on the type name under which the constructor filed
            // the resource.
            CheckScene(static_cast<cSceneResource*>(resource));
        }
        CheckParticleTextures();
        CheckConfigurations();
        for (const auto& [name, resource] : byType["font"])
        {
            // A packed font reads its record when it loads.
            AddRefResource(resource);
            // The name is copied while the reference is held, so the check below does not depend
            // on the font staying loaded.
            const std::string texture = static_cast<cResourceFont*>(resource)->GetTextureName();
            ReleaseResource(resource);
            // Unlike particles and emitters, a font with an empty texture name is not passed over:
            // the empty name goes through the lookup like any other.
            Expect("font " + name, "texture", texture, "texture");
        }
    }

private:
    // Leaves result.checks alone, since the callers count passed checks as well. One counted check
    // can give two lines: a scene root with an unknown type and clips of its own is counted once
    // and reported twice.
    void Problem(const std::string& where, const std::string& text)
    {
        result.problems.push_back(where + ": " + text);
    }

    // Counts one check; false (with a problem) when no resource of the type
    // has the name.
    bool Expect(const std::string& where, const std::string& what, const std::string& name,
                const std::string& type)
    {
        ++result.checks;
        // For a type with no resources at all, operator[] makes an empty map, so the count is 0
        // and the name is reported like any other missing one.
        if (byType[type].count(name) != 0)
        {
            return true;
        }
        std::string text = what + " \"" + name + "\" is not a " + type + " resource";
        // Adds a hint when the name exists under other types. A model "hero" that is really a
        // texture and a sound reads: model "hero" is not a model resource (it is sound texture).
        // The types come out in alphabetical order because they are kept in a std::set.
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
            // The three passes run under the one reference taken above, as they all work on the
            // tree GetRoot points to. CheckNode looks at what the nodes name, LintScene at the
            // authoring rules, and Build creates the objects.
            CheckNode(*scene->GetRoot(), scene->GetName(), true);
            LintScene(scene->GetName(), *scene->GetRoot());
            Build(*scene->GetRoot());
        }
        ReleaseResource(scene);
    }

    // The scene built as the game builds it, detached, then dropped: what
    // its models and motions do when they are bound must not bring the
    // game down.
    void Build(const SceneNode& root)
    {
        // CheckResources can be called without an object manager. The scene is then not built and
        // the check is not counted, so totals differ between the two uses.
        if (!cObjectManager::IsAlive())
        {
            return;
        }
        ++result.checks;
        // The object is a local and is destroyed when the function ends, so both construction and
        // destruction are exercised. Nothing is inspected afterwards: a failure shows as the
        // program stopping, not as a problem line.
        cGameObject top(root.name, nullptr);
        top.BuildFromScene(root);
    }

    // Recurses through the tree and lengthens the path as it goes: the child "mill" of the scene
    // "buildings" is reported as buildings/mill. The root goes by the scene's name, not by its
    // node name.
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
                // A property written with an empty value chooses no resource, so it is neither
                // looked up nor counted.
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
        // Clips are time windows into the node's one motion, so without a motion each clip is a
        // problem of its own. A motion without clips is still checked for keys below.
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
        // Expect has just found this name, so operator[] returns an existing entry here and does
        // not insert a null pointer.
        cMotionResource* motion = static_cast<cMotionResource*>(byType["motion_resource"][node.motion]);
        AddRefResource(motion);
        const MotionData* data = motion->GetData();
        ++result.checks;
        // An empty key list has to be ruled out before front and back are read below.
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
                // Written as a negated conjunction so that a NaN, which fails every ordered
                // comparison, counts as outside. With keys from 0 to 2, a window of 0.5 to 2
                // passes, while 1 to 2.5 and 1.5 to 1 are reported. A window whose ends are equal
                // passes.
                if (!(clip.first >= firstKey && clip.last <= lastKey && clip.first <= clip.last))
                {
                    Problem(path, "clip \"" + clip.name + "\" window " + std::to_string(clip.first) + " to " +
                                      std::to_string(clip.last) + " is not inside the keys of \"" +
                                      node.motion + "\" (" + std::to_string(firstKey) + " to " +
                                      std::to_string(lastKey) + ")");
                }
            }
        }
        ReleaseResource(motion);
    }

    // The text tables the game configuration names, into the text manager
    // (as the game loads them; loading a table again changes nothing).
    void LoadTexts()
    {
        XmlResourceHandle config;
        config.Assign("game_config");
        // Without the configuration haveTexts stays false, and each text id found later is
        // reported with the note that no text table is named.
        if (!config)
        {
            return;
        }
        // Looks for "texts" sections directly under the root and for "text" elements directly
        // inside them; siblings with other names are skipped.
        for (const cXmlNode* section = config->GetDocument().GetRoot().firstChild; section != nullptr;
             section = section->next)
        {
            if (section->name != "texts")
            {
                continue;
            }
            for (const cXmlNode* text = section->firstChild; text != nullptr; text = text->next)
            {
                if (text->name != "text")
                {
                    continue;
                }
                const std::string name = AttributeOf(*text, "name");
                if (!Expect("game_config", "text table", name, "xml"))
                {
                    continue;
                }
                XmlResourceHandle table;
                table.Assign(name);
                cTextManager::Instance()->LoadFromXml(table);
                // Recorded together with haveTexts once a table has been handed to the text
                // manager; a name that fails Expect reaches neither.
                textTables.insert(name);
                haveTexts = true;
            }
        }
    }

    void ExpectText(const std::string& where, const std::string& textId)
    {
        ++result.checks;
        // An id counts as found when the text manager returns some text for it, so an entry whose
        // text is empty is reported too. With no table loaded the manager is not asked.
        if (haveTexts && !cTextManager::Instance()->GetText(textId).empty())
        {
            return;
        }
        Problem(where, "text id \"" + textId + "\" has no text in the text table" +
                           (haveTexts ? "" : " (game_config names no text table)"));
    }

    // The authoring rules the code relies on, over one scene.
    void LintScene(const std::string& sceneName, const SceneNode& root)
    {
        const bool selfClosing = OneOf(sceneName, kSelfClosingScenes);
        // The walk starts at the root's children, so the node rules are not applied to the root
        // itself. A child's own visibility starts the hidden state that LintNode hands down.
        for (const SceneNode& child : root.children)
        {
            LintNode(child, sceneName + "/" + child.name, selfClosing, !child.visible);
        }
        if (sceneName == "buildings")
        {
            for (const SceneNode& building : root.children)
            {
                LintBuildingRoot(building, sceneName + "/" + building.name);
            }
        }
        if (sceneName == "research_lab")
        {
            LintResearchItems(root, sceneName);
        }
    }

    void LintNode(const SceneNode& node, const std::string& path, bool selfClosing, bool hidden)
    {
        // A one-shot "working" ends the window's working state: the window
        // closes itself. Objects hidden when it starts working never play it.
        for (const MotionClipDesc& clip : node.motions)
        {
            // The hidden state covers the node and its ancestors below the scene root: a one-shot
            // "working" clip on a visible label inside a hidden panel is left alone.
            if (clip.name == "working" && !selfClosing && !hidden)
            {
                ++result.checks;
                if (!clip.loop)
                {
                    Problem(path, "clip \"working\" does not loop: its end closes the window (give it "
                                  "loop=\"1\", or hide the object until it is needed)");
                }
            }
        }
        bool present = false;
        const std::string hint = PropertyOf(node, "hint", present);
        if (present)
        {
            ++result.checks;
            // Spaces and tabs alone count as empty; an empty string gives npos as well.
            if (hint.find_first_not_of(" \t") == std::string::npos)
            {
                Problem(path, "empty \"hint\" (it names the popup or criteria the object shows)");
            }
        }
        const std::string textId = PropertyOf(node, "text_id", present);
        // An empty "text_id" is allowed, in contrast to an empty "hint" above.
        if (present && !textId.empty())
        {
            ExpectText(path, textId);
        }
        const std::string type = GetSceneObjectTypes().GetObjectTypeName(node.typeId);
        if (type == "building_page")
        {
            LintBuildingPage(node, path);
        }
        for (const SceneNode& child : node.children)
        {
            LintNode(child, path + "/" + child.name, selfClosing, hidden || !child.visible);
        }
    }

    // The page's refresh shows or hides each child as a build button unless
    // its "ignore" is exactly "true".
    void LintBuildingPage(const SceneNode& page, const std::string& path)
    {
        for (const SceneNode& child : page.children)
        {
            const std::string type = GetSceneObjectTypes().GetObjectTypeName(child.typeId);
            // These types are what the refresh is meant to show or hide, so they need no "ignore".
            if (OneOf(type, kButtonTypes))
            {
                continue;
            }
            ++result.checks;
            bool present = false;
            // A missing property returns an empty string, so it fails the comparison just as
            // "True" or "1" does; that is why present is not read here.
            if (PropertyOf(child, "ignore", present) != "true")
            {
                Problem(path + "/" + child.name,
                        "a building page's " + type +
                            " needs ignore=\"true\" (or the page's refresh hides it)");
            }
        }
    }

    // Code places a building by its root's matrix; a clip whose motion
    // writes that matrix puts it back where the scene had it.
    void LintBuildingRoot(const SceneNode& building, const std::string& path)
    {
        // Without both a motion and a clip to play it, nothing writes the root's matrix.
        if (building.motions.empty() || building.motion.empty())
        {
            return;
        }
        // Uses find because CheckNode, which runs earlier for the same scene, has already reported
        // an unknown motion; operator[] would insert a null resource under that name.
        const auto found = byType["motion_resource"].find(building.motion);
        if (found == byType["motion_resource"].end())
        {
            return;
        }
        cMotionResource* motion = static_cast<cMotionResource*>(found->second);
        AddRefResource(motion);
        ++result.checks;
        const MotionData* data = motion->GetData();
        if (data != nullptr && MovesItsObject(*data))
        {
            std::string clips;
            for (const MotionClipDesc& clip : building.motions)
            {
                // Builds a quoted list: the clips open and close give "open", "close".
                clips += (clips.empty() ? "\"" : ", \"") + clip.name + "\"";
            }
            Problem(path, "clip " + clips + " of motion \"" + building.motion +
                              "\" moves the building root, which the game places (put it on a child)");
        }
        ReleaseResource(motion);
    }

    // The lab's items are the buttons under "back" (its own "back" button
    // aside); each names its popup class by "hint".
    void LintResearchItems(const SceneNode& root, const std::string& sceneName)
    {
        for (const SceneNode& top : root.children)
        {
            if (top.name != "back")
            {
                continue;
            }
            for (const SceneNode& item : top.children)
            {
                const std::string type = GetSceneObjectTypes().GetObjectTypeName(item.typeId);
                bool present = false;
                // Whether the property is there is all that matters here, so the value is dropped;
                // LintNode deals with a hint that is present but blank.
                PropertyOf(item, "hint", present);
                if (item.name != "back" && OneOf(type, kButtonTypes) && !present)
                {
                    ++result.checks;
                    Problem(sceneName + "/back/" + item.name, "a research item without a \"hint\"");
                }
            }
        }
    }

    // The texture every particle definition and emitter effect shows.
    void CheckParticleTextures()
    {
        for (const auto& [name, resource] : byType["particle"])
        {
            AddRefResource(resource);
            const std::string texture =
                static_cast<cResourceParticle*>(resource)->GetDefinition().textureName;
            ReleaseResource(resource);
            // An empty name means that no texture is shown, so nothing is looked up or counted.
            // The name was copied before the release, as the lookup comes after it.
            if (!texture.empty())
            {
                Expect("particle " + name, "texture", texture, "texture");
            }
        }
        for (const auto& [name, resource] : byType["emitter"])
        {
            AddRefResource(resource);
            const EmitterData* data = static_cast<cResourceEmitter*>(resource)->GetData();
            // An emitter without data is treated like one without a texture.
            const std::string texture = data != nullptr ? data->textureName : std::string();
            ReleaseResource(resource);
            if (!texture.empty())
            {
                Expect("emitter " + name, "texture", texture, "texture");
            }
        }
    }

    // The XML configuration: every "text_id" attribute, and the building
    // types each level description places.
    void CheckConfigurations()
    {
        for (const auto& [name, resource] : byType["xml"])
        {
            // The walk below looks for elements that use text ids, so the tables that supply the
            // texts are passed over.
            if (textTables.count(name) != 0)
            {
                continue;
            }
            XmlResourceHandle handle;
            handle.Assign(name);
            if (!handle)
            {
                continue;
            }
            const cXmlNode& root = handle->GetDocument().GetRoot();
            CheckTextIds(name, root);
            // Placement lists are taken from sections directly under the root, while CheckTextIds
            // searches at any depth.
            for (const cXmlNode* section = root.firstChild; section != nullptr; section = section->next)
            {
                if (section->name == "buildings")
                {
                    CheckPlacedBuildings(name, *section);
                }
            }
        }
    }

    void CheckTextIds(const std::string& where, const cXmlNode& element)
    {
        // Elements without the attribute, or with an empty one, ask for no text. A report names
        // the resource and the element, so two elements of the same name in one resource look
        // alike.
        const std::string textId = AttributeOf(element, "text_id");
        if (!textId.empty())
        {
            ExpectText(where + " <" + element.name + ">", textId);
        }
        for (const cXmlNode* child = element.firstChild; child != nullptr; child = child->next)
        {
            CheckTextIds(where, *child);
        }
    }

    // The building manager builds each placed building from the node of its
    // type under the scene "buildings".
    void CheckPlacedBuildings(const std::string& where, const cXmlNode& buildings)
    {
        // Holds copies of the names of the scene's top-level nodes, which lets the scene be
        // released before the placed buildings are compared. Deeper nodes do not count as building
        // types.
        std::set<std::string> types;
        const auto scene = byType["scene_resource"].find("buildings");
        const bool haveScene = scene != byType["scene_resource"].end();
        if (haveScene)
        {
            AddRefResource(scene->second);
            if (const SceneNode* root = static_cast<cSceneResource*>(scene->second)->GetRoot())
            {
                for (const SceneNode& node : root->children)
                {
                    types.insert(node.name);
                }
            }
            ReleaseResource(scene->second);
        }
        for (const cXmlNode* building = buildings.firstChild; building != nullptr; building = building->next)
        {
            if (building->name != "building")
            {
                continue;
            }
            const std::string type = AttributeOf(*building, "type");
            ++result.checks;
            // If the scene is missing the set stays empty, so each placed building is reported,
            // with a note giving the cause. The index is read for the message and is not checked.
            if (types.count(type) == 0)
            {
                Problem(where, "building type \"" + type + "\" (index " + AttributeOf(*building, "index") +
                                   ") has no node under \"buildings\"" +
                                   (haveScene ? "" : " (there is no scene \"buildings\")"));
            }
        }
    }

    DataCheckResult& result;
    // The XML resources loaded as text tables: filled by LoadTexts, read by CheckConfigurations.
    std::set<std::string> textTables;
    bool haveTexts = false;
    // Type name, then resource name. The maps are ordered, so problems within a type come out by
    // name whatever the order of the input.
    std::map<std::string, std::map<std::string, cResource*>> byType;
    // The reverse view, from a name to the types that have it; Expect reads it for the hint in its
    // message.
    std::map<std::string, std::set<std::string>> typesOf;
};

} // namespace

// Has to be called before CheckDataSet, which registers object types but no resource types.
void RegisterDataCheckTypes()
{
    RegisterGraphicsResourceTypes();
    RegisterShaderEffectResourceType();
    RegisterSoundResourceType();
    RegisterScriptResourceType();
    RegisterTextResourceType();
    cSceneResource::RegisterType();
    cMotionResource::RegisterType();
}

// Names are resolved within the given list, while texts come from the shared text manager. Results
// are added, so one result can gather several lists.
void CheckResources(const std::vector<cResource*>& resources, DataCheckResult& result)
{
    cChecker(resources, result).Run();
}

DataCheckResult CheckDataSet(const std::string& runtimeFolder)
{
    // Its factory names the object types while the scenes are read, so it
    // comes before the groups.
    RegisterEngineObjectTypes(cObjectManager::Instance()->factory);
    RegisterGameObjectTypes(cObjectManager::Instance()->factory);
    // Types that exist only with shaders are known by name all the same: a
    // pack written where shaders run names them, and XML scenes take any
    // element name.
    for (const char* shaderType : {"posteffect", "motionblur"})
    {
        cObjectManager::Instance()->factory.Register(shaderType, nullptr);
    }
    // The authoring rules turn type ids back into names through GetSceneObjectTypes, so this has
    // to be the factory that received the registrations above.
    SetSceneObjectTypes(&cObjectManager::Instance()->factory);
    cResourceManager* manager = cResourceManager::Instance();
    std::vector<std::string> paths;
    std::vector<cResource*> resources;
    // The order of mounting is also the order of the list, which decides what wins when two groups
    // hold the same type and name.
    for (const char* group : {"data", "localization", "splash"})
    {
        const std::string path = runtimeFolder + "/" + group;
        manager->AddGroup(path);
        paths.push_back(path);
        // A group that is not found adds no resources, and the check goes on with the others.
        if (const cResourceGroup* mounted = manager->FindGroup(path))
        {
            resources.insert(resources.end(), mounted->GetResources().begin(), mounted->GetResources().end());
        }
    }
    DataCheckResult result;
    CheckResources(resources, result);
    // Removal waits until the check is over, because the resource pointers come from these groups,
    // and it undoes the mounting in reverse order.
    for (auto path = paths.rbegin(); path != paths.rend(); ++path)
    {
        manager->RemoveGroup(*path);
    }
    return result;
}
