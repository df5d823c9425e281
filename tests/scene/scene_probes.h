#pragma once

// Scene objects that tell an EventRecorder what the passes do to them, and
// a graphic node that records its draws.

#include <functional>
#include <string>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/scene/game_object.h"
#include "tests/support/event_recorder.h"

// Records "path:Draw"; hits when told to.
class ProbeNode : public cDefaultGraphicNode
{
public:
    ProbeNode(cGameObject* nodeOwner, EventRecorder* recorderValue)
        : cDefaultGraphicNode(nodeOwner), recorder(recorderValue)
    {
    }

    void Draw() override
    {
        if (recorder != nullptr)
        {
            recorder->RecordObject(owner, "Draw");
        }
        if (onDraw)
        {
            onDraw();
        }
    }
    bool HitTest(const NodeRay&) override { return hit; }

    EventRecorder* recorder;
    bool hit = false;
    std::function<void()> onDraw;
};

// Also records "path:Step" when the object's update walk steps it, and may
// run a hook there: given to a plain cGameObject, it shows what the walk
// does to objects of the base class itself.
class StepProbeNode : public ProbeNode
{
public:
    using ProbeNode::ProbeNode;

    void Update(float) override
    {
        if (recorder != nullptr)
        {
            recorder->RecordObject(owner, "Step");
        }
        if (onStep)
        {
            onStep();
        }
    }

    std::function<void()> onStep;
};

// Records "path:Update", "path:PreInput" and "path:HandleInput"; a hook
// may run inside Update or HandleInput to edit the tree mid-walk.
class ProbeObject : public cGameObject
{
public:
    ProbeObject(const std::string& objectName, cGameObject* parent, EventRecorder* recorderValue)
        : cGameObject(objectName, parent), recorder(recorderValue)
    {
    }

    void PreInput() override
    {
        Note("PreInput");
        if (onPreInput)
        {
            onPreInput();
        }
    }
    bool HandleInput() override
    {
        Note("HandleInput");
        if (onHandleInput)
        {
            onHandleInput();
        }
        return blocks;
    }
    void Update(float dt) override
    {
        Note("Update");
        if (onUpdate)
        {
            onUpdate();
        }
        cGameObject::Update(dt);
    }
    const char* GetTypeName() const override { return "probe"; }

    // Gives the object a recording graphic node, so it is drawn.
    ProbeNode* AddNode()
    {
        ProbeNode* node = new ProbeNode(this, recorder);
        SetGraphicNode(node);
        return node;
    }

    void Note(const char* what)
    {
        if (recorder != nullptr && recording)
        {
            recorder->RecordObject(this, what);
        }
    }

    EventRecorder* recorder;
    bool recording = true;
    bool blocks = false;
    std::function<void()> onUpdate;
    std::function<void()> onPreInput;
    std::function<void()> onHandleInput;
};
