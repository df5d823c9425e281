/*
 * Carries animation commands and queries down an object tree: an animator handles the node or
 * player of its own object, then calls the same kind of animator on each child. Commands reach
 * hidden objects too, while the yes/no queries stop at a hidden child, so a clip started below one
 * is not reported as playing. The motion half also owns its player and is the target through which
 * that player reads and writes the owner's matrix and colour.
 */
#include "engine/source/scene/animators.h"

#include <algorithm>

#include "engine/source/directx/node/graphic_node.h"
#include "engine/source/scene/game_object.h"

namespace
{

cModelAnimator* ModelOf(cGameObject* object)
{
    return object->modelAnimator;
}

cMotionAnimator* MotionOf(cGameObject* object)
{
    return object->motionAnimator;
}

// True at the first visible child that answers true.
template <class Animator, class Query>
bool AnyVisibleChild(const cGameObject* owner, Animator* (*of)(cGameObject*), Query query)
{
    for (cGameObject* child : owner->GetChildren())
    {
        // Only the child's own flag counts, and it is tested first, so nothing below a hidden
        // child is asked. The starting object's flag is not looked at: a hidden object asked
        // directly still answers for itself.
        if (child->state.visible && query(*of(child)))
        {
            return true;
        }
    }
    return false;
}

// The child's answer is already the maximum of its subtree, so looping over one level is enough.
// With an own value of 2.0 and children answering 1.5 and 3.0 the result is 3.0; without children
// it is the own value.
template <class Animator, class Query>
float MaxOverChildren(const cGameObject* owner, float own, Animator* (*of)(cGameObject*), Query query)
{
    float result = own;
    for (cGameObject* child : owner->GetChildren())
    {
        result = std::max(result, query(*of(child)));
    }
    return result;
}

} // namespace

// ---- model animator ----

// The owner's node first, then every child's subtree in list order.
template <class Call>
void cModelAnimator::ForEachNode(const Call& call)
{
    // An object without a node still passes the call on, so a plain group can drive the models
    // below it. The call must not add or remove children, as the loops over their lists are still
    // running.
    if (owner->graphicNode != nullptr)
    {
        call(*owner->graphicNode);
    }
    for (cGameObject* child : owner->GetChildren())
    {
        child->modelAnimator->ForEachNode(call);
    }
}

void cModelAnimator::Play(const std::string& clipName)
{
    ForEachNode([&](cGraphicNode& node) { node.Play(clipName.c_str()); });
}

void cModelAnimator::SetMode(const std::string& clipName, int value)
{
    ForEachNode([&](cGraphicNode& node) { node.SetMode(clipName.c_str(), value); });
}

void cModelAnimator::SetSpeed(const std::string& clipName, float seconds)
{
    ForEachNode([&](cGraphicNode& node) { node.SetAnimationSpeed(clipName.c_str(), seconds); });
}

void cModelAnimator::Pause()
{
    ForEachNode([](cGraphicNode& node) { node.Pause(); });
}

void cModelAnimator::Resume()
{
    ForEachNode([](cGraphicNode& node) { node.Resume(); });
}

void cModelAnimator::PauseIfCurrent(const std::string& clipName)
{
    ForEachNode(
        [&](cGraphicNode& node)
        {
            // Each node is tested by itself: with a parent on one clip and its child on another,
            // only the one whose current clip matches is paused, and the walk goes on below both.
            if (node.IsCurrent(clipName.c_str()))
            {
                node.Pause();
            }
        });
}

void cModelAnimator::ResumeIfCurrent(const std::string& clipName)
{
    ForEachNode(
        [&](cGraphicNode& node)
        {
            if (node.IsCurrent(clipName.c_str()))
            {
                node.Resume();
            }
        });
}

void cModelAnimator::SetPosition(float fraction)
{
    ForEachNode([&](cGraphicNode& node) { node.SetPosition(fraction); });
}

void cModelAnimator::SetPositionIfCurrent(const std::string& clipName, float fraction)
{
    ForEachNode(
        [&](cGraphicNode& node)
        {
            if (node.IsCurrent(clipName.c_str()))
            {
                node.SetPosition(fraction);
            }
        });
}

bool cModelAnimator::IsPlaying(const std::string& clipName) const
{
    cGraphicNode* node = owner->graphicNode;
    if (node != nullptr && node->IsPlayingNamed(clipName.c_str()))
    {
        return true;
    }
    return AnyVisibleChild(owner, &ModelOf,
                           [&](const cModelAnimator& child) { return child.IsPlaying(clipName); });
}

bool cModelAnimator::IsAnyPlaying() const
{
    cGraphicNode* node = owner->graphicNode;
    if (node != nullptr && node->IsPlaying())
    {
        return true;
    }
    return AnyVisibleChild(owner, &ModelOf, [](const cModelAnimator& child) { return child.IsAnyPlaying(); });
}

float cModelAnimator::GetMaxLength() const
{
    cGraphicNode* node = owner->graphicNode;
    const float own = node != nullptr && node->IsPlaying() ? node->GetLength() : 0.0f;
    return MaxOverChildren(owner, own, &ModelOf,
                           [](const cModelAnimator& child) { return child.GetMaxLength(); });
}

float cModelAnimator::GetMaxLengthOf(const std::string& clipName) const
{
    cGraphicNode* node = owner->graphicNode;
    // Being the current clip is enough here; GetMaxLength asks for IsPlaying instead.
    const float own = node != nullptr && node->IsCurrent(clipName.c_str()) ? node->GetLength() : 0.0f;
    return MaxOverChildren(owner, own, &ModelOf,
                           [&](const cModelAnimator& child) { return child.GetMaxLengthOf(clipName); });
}

float cModelAnimator::GetMaxTime() const
{
    cGraphicNode* node = owner->graphicNode;
    // The longest time and the longest length may come from different nodes. With one playing node
    // at 1 of 5 seconds and another at 2 of 2, this gives 2 and GetMaxLength 5, yet the first node
    // has 4 seconds left, not 3.
    const float own = node != nullptr && node->IsPlaying() ? node->GetTime() : 0.0f;
    return MaxOverChildren(owner, own, &ModelOf,
                           [](const cModelAnimator& child) { return child.GetMaxTime(); });
}

const std::string& cModelAnimator::GetCurrent() const
{
    cGraphicNode* node = owner->graphicNode;
    // A reference is returned, so the fallback has to be a member: a temporary empty string would
    // be gone on return. Only the own node is asked, not the children.
    return node != nullptr ? node->GetCurrentName() : emptyName;
}

// ---- motion animator ----

template <class Call>
void cMotionAnimator::ForEachPlayer(const Call& call)
{
    if (player != nullptr)
    {
        call(*player);
    }
    for (cGameObject* child : owner->GetChildren())
    {
        child->motionAnimator->ForEachPlayer(call);
    }
}

cMotionAnimator::~cMotionAnimator()
{
    delete player;
}

void cMotionAnimator::SetMotion(const std::string& motionName)
{
    MotionResourceHandle handle;
    handle.Assign(motionName);
    delete player;
    // Nulled before the new player is made: if that throws, the field would otherwise keep a freed
    // pointer for the destructor to delete again.
    player = nullptr;
    player = new cMotionPlayer(this, handle);
}

void cMotionAnimator::Play(const std::string& clipName)
{
    ForEachPlayer([&](cMotionPlayer& each) { each.Play(clipName); });
}

void cMotionAnimator::Stop()
{
    ForEachPlayer([](cMotionPlayer& each) { each.Stop(); });
}

void cMotionAnimator::Resume()
{
    ForEachPlayer([](cMotionPlayer& each) { each.Resume(); });
}

void cMotionAnimator::SetLength(const std::string& clipName, float seconds)
{
    ForEachPlayer([&](cMotionPlayer& each) { each.SetLength(clipName, seconds); });
}

void cMotionAnimator::StopIfCurrent(const std::string& clipName)
{
    ForEachPlayer(
        [&](cMotionPlayer& each)
        {
            if (each.GetCurrentName() == clipName)
            {
                each.Stop();
            }
        });
}

void cMotionAnimator::ResumeIfCurrent(const std::string& clipName)
{
    ForEachPlayer(
        [&](cMotionPlayer& each)
        {
            if (each.GetCurrentName() == clipName)
            {
                each.Resume();
            }
        });
}

void cMotionAnimator::SetTimeIfCurrent(const std::string& clipName, float seconds)
{
    ForEachPlayer(
        [&](cMotionPlayer& each)
        {
            if (each.GetCurrentName() == clipName)
            {
                each.SetTime(seconds);
            }
        });
}

// Not done with ForEachPlayer, because each player needs the matrix of its own owner. While a clip
// moves the object, the local matrix holds the animated pose, and that becomes the rest pose.
void cMotionAnimator::ResetRestPose(bool recursive)
{
    if (player != nullptr)
    {
        player->SetRestPose(owner->transform.local);
    }
    if (!recursive)
    {
        return;
    }
    for (cGameObject* child : owner->GetChildren())
    {
        child->motionAnimator->ResetRestPose(true);
    }
}

bool cMotionAnimator::IsPlaying(const std::string& clipName) const
{
    if (player != nullptr && player->IsPlaying() && player->GetCurrentName() == clipName)
    {
        return true;
    }
    return AnyVisibleChild(owner, &MotionOf,
                           [&](const cMotionAnimator& child) { return child.IsPlaying(clipName); });
}

bool cMotionAnimator::IsAnyPlaying() const
{
    if (IsOwnPlayerPlaying())
    {
        return true;
    }
    return AnyVisibleChild(owner, &MotionOf,
                           [](const cMotionAnimator& child) { return child.IsAnyPlaying(); });
}

float cMotionAnimator::GetMaxLength() const
{
    // A player may have no current clip, which counts as 0. IsPlaying is not asked, so a clip that
    // is current but not running still counts with its length.
    const MotionClip* clip = player != nullptr ? player->GetCurrent() : nullptr;
    return MaxOverChildren(owner, clip != nullptr ? clip->length : 0.0f, &MotionOf,
                           [](const cMotionAnimator& child) { return child.GetMaxLength(); });
}

float cMotionAnimator::GetMaxLengthOf(const std::string& clipName) const
{
    // The player is asked for the named clip whether or not it is current, unlike the model side.
    return MaxOverChildren(owner, player != nullptr ? player->GetLength(clipName) : 0.0f, &MotionOf,
                           [&](const cMotionAnimator& child) { return child.GetMaxLengthOf(clipName); });
}

float cMotionAnimator::GetMaxTime() const
{
    return MaxOverChildren(owner, player != nullptr ? player->GetTime() : 0.0f, &MotionOf,
                           [](const cMotionAnimator& child) { return child.GetMaxTime(); });
}

std::string cMotionAnimator::GetCurrentName() const
{
    return player != nullptr ? player->GetCurrentName() : std::string();
}

Matrix4 cMotionAnimator::GetLocalMatrix() const
{
    return owner->transform.local;
}

void cMotionAnimator::SetLocalMatrix(const Matrix4& local)
{
    owner->transform.SetLocalMatrix(local);
}

void cMotionAnimator::SetOwnColor(const std::array<float, 4>& color)
{
    // This is only the object's own colour; the world propagation takes the lower of it and the
    // parent's for each channel, so an own alpha of 0.8 under a parent's 0.5 comes out as 0.5.
    owner->transform.SetOwnColor({color[0], color[1], color[2], color[3]});
}
