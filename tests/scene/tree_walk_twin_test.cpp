// Two copies of the same two trees, changed alike from one seed: one side
// walked by the engine's passes (each tree's order stepped through in
// place), the other by a plain recursive walk written here from the child
// list rules. Handlers change the trees from inside Update (also an
// object's own children before its base Update), from draw hooks and from
// "on_delete": they add, take out again what they added, delete, mark,
// detach and put back, move between the two trees, reorder, hide, fade and
// give or take nodes. Every frame's visits, collection, draws, trees,
// world matrices and flags must be the same on both sides.
//
// TREE_WALK_SEEDS sets how many seeds run (a few hundred by default, so the
// test takes seconds), TREE_WALK_FIRST_SEED the first of them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/source/core/delegate.h"
#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/scene/game_object.h"

namespace
{

constexpr float kStep = 1.0f / 60.0f;
constexpr int kFrames = 24;

class TwinSide;

// Tells its side when the walk steps it and when it is drawn.
class TwinNode : public cDefaultGraphicNode
{
public:
    TwinNode(cGameObject* nodeOwner, TwinSide* nodeSide) : cDefaultGraphicNode(nodeOwner), side(nodeSide) {}

    void Update(float) override;
    void Draw() override;

private:
    TwinSide* side;
};

// An object of a class of its own: the walks call its Update.
class TwinHook : public cGameObject
{
public:
    TwinHook(const std::string& objectName, cGameObject* parent, TwinSide* hookSide)
        : cGameObject(objectName, parent), side(hookSide)
    {
    }

    void Update(float dt) override;
    void EngineUpdate(float dt) { cGameObject::Update(dt); }

private:
    TwinSide* side;
};

enum class Context : uint8_t
{
    Between,
    Step,
    Hook,
    OwnChildren,
    Draw,
    Delete,
};

bool Inside(const cGameObject* object, const cGameObject* top)
{
    for (; object != nullptr; object = object->GetParent())
    {
        if (object == top)
        {
            return true;
        }
    }
    return false;
}

bool Holds(const std::vector<cGameObject*>& objects, const cGameObject* object)
{
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

class TwinSide
{
public:
    TwinSide(uint32_t seed, bool isReference) : random(seed), reference(isReference)
    {
        for (int index = 0; index < 2; ++index)
        {
            const std::string name = index == 0 ? "A" : "B";
            if (reference)
            {
                // Below an object no walk starts from, so no order is built.
                holders[index] = std::make_unique<cGameObject>("holder", nullptr);
                tops[index] = new cGameObject(name, holders[index].get());
            }
            else
            {
                holders[index] = std::make_unique<cGameObject>(name, nullptr);
                tops[index] = holders[index].get();
            }
            tops[index]->graphicNode = new TwinNode(tops[index], this);
        }
        const int count = 20 + static_cast<int>(Pick(30));
        for (int index = 0; index < count; ++index)
        {
            const std::vector<cGameObject*> objects = InTree();
            Make(objects.empty() || Chance(20) ? tops[Pick(2)] : objects[Pick(objects.size())]);
        }
        log.clear();
    }
    ~TwinSide()
    {
        live = false;
        for (cGameObject* top : detached)
        {
            delete top;
        }
        for (std::unique_ptr<cGameObject>& holder : holders)
        {
            holder.reset();
        }
    }
    TwinSide(const TwinSide&) = delete;
    TwinSide& operator=(const TwinSide&) = delete;

    // A few changes, then the update pass, the world pass, and for each
    // tree its collection, sort and draws; what they did, as text.
    std::string Frame()
    {
        log.clear();
        const size_t between = Pick(4);
        for (size_t index = 0; index < between; ++index)
        {
            Change(Context::Between, nullptr);
        }
        log += "|update ";
        for (cGameObject* top : tops)
        {
            if (reference)
            {
                WalkBelow(top);
            }
            else
            {
                top->Update(kStep);
            }
        }
        // No loop is under way any more.
        pinned.clear();
        for (cGameObject* top : tops)
        {
            top->UpdateWorld(false, false);
        }
        DumpTrees(true);
        for (cGameObject* top : tops)
        {
            RenderList list;
            if (reference)
            {
                Collect(top, list);
            }
            else
            {
                top->CollectRenderList(list, nullptr);
            }
            log += "|collected ";
            for (const RenderEntry& entry : list)
            {
                log += entry.object->GetName() + " ";
            }
            SortRenderList(list);
            log += "|draws ";
            drawing = &list;
            for (drawn = 0; drawn < list.size(); ++drawn)
            {
                list[drawn].object->Draw();
            }
            drawing = nullptr;
            pinned.clear();
        }
        DumpTrees(false);
        return log;
    }

    void Stepped(cGameObject* object)
    {
        log += object->GetName() + ":S ";
        if (Chance(6))
        {
            Act(Context::Step, object, 1 + Pick(2));
        }
    }

    void Drawn(cGameObject* object)
    {
        log += object->GetName() + ":D ";
        if (Chance(5))
        {
            Act(Context::Draw, object, 1 + Pick(2));
        }
    }

    // A hook's Update: its own children changed before its base Update, or
    // anything; then the walk below it.
    void HookUpdate(TwinHook* hook, float dt)
    {
        log += hook->GetName() + ":U ";
        busy.push_back(hook);
        if (Chance(30))
        {
            Act(Context::OwnChildren, hook, 1 + Pick(2));
        }
        if (Chance(10))
        {
            Act(Context::Hook, hook, 1);
        }
        if (reference)
        {
            WalkBelow(hook);
        }
        else
        {
            hook->EngineUpdate(dt);
        }
        busy.pop_back();
    }

    int OnDelete(intptr_t argument)
    {
        if (!live)
        {
            return 0;
        }
        cGameObject* object = reinterpret_cast<cGameObject*>(argument);
        std::erase(pinned, object);
        gone.push_back(object);
        log += object->GetName() + ":X ";
        // The loops above it may be under way until the pass ends.
        for (cGameObject* above = object->GetParent(); above != nullptr; above = above->GetParent())
        {
            Pin(above);
        }
        dying.push_back(object);
        if (Chance(40))
        {
            Act(Context::Delete, object, 1 + Pick(2));
        }
        dying.pop_back();
        return 0;
    }

private:
    size_t Pick(size_t count) { return std::uniform_int_distribution<size_t>(0, count - 1)(random); }
    bool Chance(int percent) { return static_cast<int>(Pick(100)) < percent; }

    // The recursive update walk of the object and its children.
    void Visit(cGameObject* object)
    {
        if (TwinHook* hook = dynamic_cast<TwinHook*>(object))
        {
            hook->Update(kStep);
            return;
        }
        WalkBelow(object);
    }

    // The base Update: the object's own step, then its loop over the
    // children, which deletes a marked child in place and ends once the
    // list changed under it.
    void WalkBelow(cGameObject* object)
    {
        object->state.waitingForFirstUpdate = false;
        if (object->graphicNode != nullptr)
        {
            object->graphicNode->Update(kStep);
        }
        cChildList& list = *object->childList;
        uint32_t mark = list.ChangeCount();
        size_t position = 0;
        while (position < list.children.size())
        {
            cGameObject* child = list.children[position];
            if (child->IsMarkedForDelete())
            {
                list.children.erase(list.children.begin() + static_cast<std::ptrdiff_t>(position));
                list.NoteRemoved(child);
                mark = list.ChangeCount();
                delete child;
                if (!list.IsUnchangedSince(mark))
                {
                    return;
                }
                continue;
            }
            if (child->state.visible)
            {
                Visit(child);
            }
            if (!list.IsUnchangedSince(mark))
            {
                return;
            }
            ++position;
        }
    }

    static void Collect(cGameObject* object, RenderList& list)
    {
        if (object->suppressDraw || object->transform.effectiveColor.alpha <= cGameObject::kMinimumAlpha)
        {
            return;
        }
        if (object->graphicNode != nullptr || object->customDraw)
        {
            list.push_back({object, nullptr, object->sortKey, object->transform.GetDepth(),
                            static_cast<uint32_t>(list.size())});
        }
        for (cGameObject* child : object->GetChildren())
        {
            if (child->state.visible && !child->state.waitingForFirstUpdate)
            {
                Collect(child, list);
            }
        }
    }

    cGameObject* Make(cGameObject* parent)
    {
        const std::string name = "o" + std::to_string(made);
        cGameObject* object = Chance(15) ? new TwinHook(name, parent, this) : new cGameObject(name, parent);
        if (Chance(65))
        {
            object->graphicNode = new TwinNode(object, this);
        }
        Matrix4 local;
        local._41 = static_cast<float>(made % 5 + 1);
        local._42 = static_cast<float>(made % 3);
        local._43 = static_cast<float>(made % 4);
        object->transform.SetLocalMatrix(local);
        object->sortKey = made % 3;
        object->SetEventHandler("on_delete", MakeDelegate(this, &TwinSide::OnDelete));
        // A new object in the place of one deleted.
        std::erase(gone, object);
        ++made;
        log += "+" + name + ">" + parent->GetName() + " ";
        return object;
    }

    // Both trees below their tops, in pre-order.
    std::vector<cGameObject*> InTree() const
    {
        std::vector<cGameObject*> objects;
        for (const cGameObject* top : tops)
        {
            Below(top, objects);
        }
        return objects;
    }
    static void Below(const cGameObject* object, std::vector<cGameObject*>& objects)
    {
        for (cGameObject* child : object->GetChildren())
        {
            objects.push_back(child);
            Below(child, objects);
        }
    }

    // Whether deleting the object would free one that a hook, a handler, a
    // loop under way or a draw still to come uses.
    bool Protected(const cGameObject* object) const
    {
        const auto uses = [object](const std::vector<cGameObject*>& users)
        {
            return std::any_of(users.begin(), users.end(),
                               [object](cGameObject* user) { return Inside(user, object); });
        };
        if (uses(busy) || uses(dying) || uses(pinned))
        {
            return true;
        }
        if (drawing != nullptr)
        {
            for (size_t index = drawn; index < drawing->size(); ++index)
            {
                if (Inside((*drawing)[index].object, object))
                {
                    return true;
                }
            }
        }
        return false;
    }
    // Below an object whose destructor runs: what goes there is deleted.
    bool Doomed(const cGameObject* parent) const
    {
        return std::any_of(dying.begin(), dying.end(),
                           [parent](cGameObject* going) { return Inside(parent, going); });
    }
    bool Running(const cGameObject* object) const
    {
        return Holds(busy, object) || Holds(dying, object) ||
               (drawing != nullptr && drawn < drawing->size() && (*drawing)[drawn].object == object);
    }

    void Act(Context context, cGameObject* actor, size_t changes)
    {
        busy.push_back(actor);
        for (size_t index = 0; index < changes; ++index)
        {
            Change(context, actor);
        }
        busy.pop_back();
    }

    // Takes the object out of its parent's list, whose loop may be under
    // way: that parent stays until the pass ends.
    void TakeOut(cGameObject* object, cGameObject* parent)
    {
        Pin(object->GetParent());
        object->childList->SetParent(parent, false);
    }
    // Not one being destroyed: it is freed before the pass ends.
    void Pin(cGameObject* object)
    {
        if (object != nullptr && !Holds(gone, object))
        {
            pinned.push_back(object);
        }
    }

    void Change(Context context, cGameObject* actor)
    {
        std::vector<cGameObject*> objects = context == Context::OwnChildren ? actor->GetChildren() : InTree();
        std::vector<cGameObject*> parents = InTree();
        parents.push_back(tops[0]);
        parents.push_back(tops[1]);
        if (context == Context::Delete)
        {
            parents.push_back(actor);
            for (cGameObject* child : actor->GetChildren())
            {
                parents.push_back(child);
            }
        }
        cGameObject* parent =
            context == Context::OwnChildren && Chance(60) ? actor : parents[Pick(parents.size())];
        cGameObject* object = objects.empty() ? nullptr : objects[Pick(objects.size())];
        // Grows towards about seventy objects and stays about there.
        const size_t adds = parents.size() < 70 ? 4 : 2;
        size_t what = Pick(adds + 12);
        if (context == Context::Delete && Chance(50))
        {
            what = adds + 12;
        }
        log += "!" + std::to_string(what) + " ";
        if (what < adds)
        {
            Make(parent);
            return;
        }
        what -= adds;
        if (what == 12)
        {
            // Below the object being deleted, or below one of its children.
            const std::vector<cGameObject*>& children = actor->GetChildren();
            Make(children.empty() || Chance(50) ? actor : children[Pick(children.size())]);
            return;
        }
        if (what == 0)
        {
            // Added and taken out again in the same walk.
            cGameObject* spawned = Make(parent);
            if (Chance(50))
            {
                delete spawned;
            }
            else
            {
                spawned->childList->SetParent(nullptr, false);
                detached.push_back(spawned);
            }
            return;
        }
        if (what == 1)
        {
            PutBack(parent);
            return;
        }
        if (object == nullptr)
        {
            return;
        }
        log += object->GetName() + " ";
        switch (what)
        {
        case 2:
        case 3:
            if (!Protected(object))
            {
                Pin(object->GetParent());
                delete object;
            }
            break;
        case 4:
            object->MarkForDelete();
            break;
        case 5:
            if (!Running(object))
            {
                TakeOut(object, nullptr);
                detached.push_back(object);
            }
            break;
        case 6:
        case 7:
            if (!Running(object) && !Inside(parent, object) && (!Doomed(parent) || !Protected(object)))
            {
                TakeOut(object, parent);
            }
            break;
        case 8:
            object->Reorder(Chance(50));
            break;
        case 9:
            object->state.visible = !object->state.visible;
            break;
        case 10:
            object->transform.SetOwnColor({1, 1, 1, object->transform.ownColor.alpha > 0.5f ? 0.0f : 1.0f});
            break;
        default:
            if (object->graphicNode == nullptr)
            {
                object->graphicNode = new TwinNode(object, this);
            }
            else if (!Running(object))
            {
                delete object->graphicNode.Get();
                object->graphicNode = nullptr;
            }
            else
            {
                object->state.waitingForFirstUpdate = true;
            }
            break;
        }
    }

    // A detached subtree put back, sometimes walked by itself first.
    void PutBack(cGameObject* parent)
    {
        if (detached.empty())
        {
            return;
        }
        const size_t index = Pick(detached.size());
        cGameObject* top = detached[index];
        if (Inside(parent, top) || (Doomed(parent) && Protected(top)))
        {
            return;
        }
        log += "<" + top->GetName() + " ";
        detached.erase(detached.begin() + static_cast<std::ptrdiff_t>(index));
        if (Chance(50))
        {
            top->UpdateWorld(true, true);
        }
        top->childList->SetParent(parent, false);
    }

    void DumpTrees(bool withWorld)
    {
        log += withWorld ? "|world " : "|trees ";
        char text[96];
        for (const cGameObject* top : tops)
        {
            for (const cGameObject* object : Below(top))
            {
                const cGameObject* parent = object->GetParent();
                std::snprintf(text, sizeof(text), "%s<%s%c%c%c", object->GetName().c_str(),
                              parent == nullptr ? "-" : parent->GetName().c_str(),
                              object->state.visible ? 'v' : 'h', object->IsMarkedForDelete() ? 'm' : '.',
                              object->state.waitingForFirstUpdate ? 'w' : '.');
                log += text;
                if (withWorld)
                {
                    std::snprintf(text, sizeof(text), "%c%g,%g,%g,%g",
                                  object->state.effectivelyVisible ? 'e' : '.',
                                  static_cast<double>(object->transform.world._41),
                                  static_cast<double>(object->transform.world._42),
                                  static_cast<double>(object->transform.world._43),
                                  static_cast<double>(object->transform.effectiveColor.alpha));
                    log += text;
                }
                log += " ";
            }
        }
    }
    std::vector<const cGameObject*> Below(const cGameObject* top) const
    {
        std::vector<cGameObject*> objects;
        Below(top, objects);
        return {objects.begin(), objects.end()};
    }

    std::mt19937 random;
    const bool reference;
    bool live = true;
    std::string log;
    // The engine's tops, or the holders the reference's tops hang below.
    std::unique_ptr<cGameObject> holders[2];
    cGameObject* tops[2] = {};
    std::vector<cGameObject*> detached;
    // Objects whose hook or handler runs; those whose "on_delete" runs.
    std::vector<cGameObject*> busy;
    std::vector<cGameObject*> dying;
    // Objects whose loops may be under way until the pass ends (those that
    // lost a child, those above an object deleted), kept from deletion.
    std::vector<cGameObject*> pinned;
    // Objects whose "on_delete" has run: freed or about to be.
    std::vector<cGameObject*> gone;
    // The render list being drawn and the entry drawn now.
    const RenderList* drawing = nullptr;
    size_t drawn = 0;
    int made = 0;
};

void TwinNode::Update(float)
{
    side->Stepped(owner);
}

void TwinNode::Draw()
{
    side->Drawn(owner);
}

void TwinHook::Update(float dt)
{
    side->HookUpdate(this, dt);
}

uint32_t FromEnvironment(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10))
                                            : fallback;
}

// Where two frames' texts part, with some of each around it.
std::string Parting(const std::string& engine, const std::string& reference)
{
    size_t at = 0;
    while (at < engine.size() && at < reference.size() && engine[at] == reference[at])
    {
        ++at;
    }
    const size_t from = std::getenv("TREE_WALK_WHOLE") != nullptr ? 0 : (at > 160 ? at - 160 : 0);
    return "engine    ..." +
           engine.substr(from, std::getenv("TREE_WALK_WHOLE") != nullptr ? std::string::npos : 320) +
           "\nreference ..." +
           reference.substr(from, std::getenv("TREE_WALK_WHOLE") != nullptr ? std::string::npos : 320);
}

TEST(TreeWalkTwins, EveryOrderedWalkVisitsWhatTheRecursiveWalkDoes)
{
    const uint32_t first = FromEnvironment("TREE_WALK_FIRST_SEED", 1);
    const uint32_t seeds = FromEnvironment("TREE_WALK_SEEDS", 200);
    for (uint32_t seed = first; seed < first + seeds; ++seed)
    {
        TwinSide engine(seed, false);
        TwinSide reference(seed, true);
        for (int frame = 0; frame < kFrames; ++frame)
        {
            const std::string walked = engine.Frame();
            const std::string wanted = reference.Frame();
            ASSERT_TRUE(walked == wanted) << "seed " << seed << ", frame " << frame << "\n"
                                          << Parting(walked, wanted);
        }
    }
}

} // namespace
