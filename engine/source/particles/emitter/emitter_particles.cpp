/*
 * Stores an emitter's particles as parallel arrays indexed by slot, and converts between them and
 * whole EmitterParticle records. Record access takes a draw position and goes through the order
 * list to find the slot, while per-frame work addresses slots directly. Slots stay dense: growth
 * appends them through AddSlots, and removal fills each gap from the end and renumbers the order
 * list to match. Random and choice arrays exist only once some particle needs them; until then
 * reads give 0 and -1. Growing can move the storage, so column pointers must be fetched again
 * after particles are added.
 */
#include "engine/source/particles/emitter/emitter_particles.h"

#include <algorithm>
#include <bit>

#include "engine/source/math/billboard.h"

namespace
{

// Record fields by column, for the records read and written from outside.
float& FieldOf(EmitterParticle& p, int32_t column)
{
    switch (column)
    {
    case kColumnOffsetX:
        return p.offset.x;
    case kColumnOffsetY:
        return p.offset.y;
    case kColumnOffsetZ:
        return p.offset.z;
    case kColumnVelocityX:
        return p.velocity.x;
    case kColumnVelocityY:
        return p.velocity.y;
    case kColumnVelocityZ:
        return p.velocity.z;
    case kColumnAccelerationX:
        return p.acceleration.x;
    case kColumnAccelerationY:
        return p.acceleration.y;
    case kColumnAccelerationZ:
        return p.acceleration.z;
    case kColumnAngle:
        return p.angle;
    case kColumnSpin:
        return p.spin;
    case kColumnSpinAcceleration:
        return p.spinAcceleration;
    case kColumnAccelerationFactor:
        return p.accelerationFactor;
    case kColumnSize:
        return p.size;
    case kColumnRed:
        return p.color.red;
    case kColumnGreen:
        return p.color.green;
    case kColumnBlue:
        return p.color.blue;
    case kColumnAlpha:
        return p.color.alpha;
    case kColumnSpawnX:
        return p.spawnPoint.x;
    case kColumnSpawnY:
        return p.spawnPoint.y;
    case kColumnSpawnZ:
        return p.spawnPoint.z;
    case kColumnLife:
        return p.life;
    case kColumnAge:
        return p.age;
    // The record loops run over columns 0 to 23, so of those only kColumnDepth lands here.
    default:
        return p.depthKey;
    }
}

// Columns a record holds (all but the frame's draw).
constexpr int32_t kRecordColumns = kColumnDepth + 1;

} // namespace

void cEmitterParticles::clear()
{
    order.clear();
    // Float capacity and the number of random arrays survive this. Choice columns shrink to empty,
    // which makes them count as missing again.
    Resize(0);
}

void cEmitterParticles::reserve(size_t count)
{
    if (count > capacity)
    {
        // Takes exactly the count asked for, whereas growth through Resize at least doubles the
        // capacity.
        Regrow(count);
    }
    for (int32_t i = 0; i < randomWidth; ++i)
    {
        random[i].reserve(count);
    }
    for (std::vector<int32_t>& column : choices)
    {
        if (!column.empty())
        {
            column.reserve(count);
        }
    }
    vertices.reserve(count * 4);
    order.reserve(count);
}

// The result is a copy: changes to it reach the arrays only through Set.
EmitterParticle cEmitterParticles::operator[](size_t index) const
{
    const size_t slot = order[index];
    EmitterParticle p;
    for (int32_t column = 0; column < kRecordColumns; ++column)
    {
        FieldOf(p, column) = Column(column)[slot];
    }
    for (int32_t i = 0; i < kStoredRandomValues; ++i)
    {
        p.randomValues[i] = i < randomWidth ? random[i][slot] : 0.0f;
    }
    for (int32_t channel = 0; channel < kParticleChannelCount; ++channel)
    {
        p.channelChoices[channel] = choices[channel].empty() ? -1 : choices[channel][slot];
    }
    std::copy(Quad(slot), Quad(slot) + 4, p.vertices);
    return p;
}

void cEmitterParticles::Set(size_t index, const EmitterParticle& particle)
{
    const size_t slot = order[index];
    EmitterParticle p = particle;
    for (int32_t column = 0; column < kRecordColumns; ++column)
    {
        Column(column)[slot] = FieldOf(p, column);
    }
    // Finds how many random arrays this record needs. With one array present and values 0.5, 0,
    // 0.25 followed by zeros, drawn stops at 3 and two arrays are added. The test is on bits, so a
    // trailing -0 still gets its array and reads back unchanged.
    int32_t drawn = kStoredRandomValues;
    // Trailing values of +0 (all bits clear) are what a missing array gives.
    while (drawn > randomWidth && std::bit_cast<uint32_t>(p.randomValues[drawn - 1]) == 0u)
    {
        --drawn;
    }
    WidenRandom(drawn);
    for (int32_t i = 0; i < randomWidth; ++i)
    {
        random[i][slot] = p.randomValues[i];
    }
    for (int32_t channel = 0; channel < kParticleChannelCount; ++channel)
    {
        if (p.channelChoices[channel] != -1 && choices[channel].empty())
        {
            MakeChoiceColumn(channel);
        }
        if (!choices[channel].empty())
        {
            choices[channel][slot] = p.channelChoices[channel];
        }
    }
    std::copy(p.vertices, p.vertices + 4, Quad(slot));
    // The record may have put a value other than the reset into any frame column. Marking them all
    // makes the next single-pass update reset even the columns no modifier writes; otherwise the
    // value would persist.
    dirtyFrameColumns = kAllFrameColumns;
}

void cEmitterParticles::push_back(const EmitterParticle& particle)
{
    // The slot must exist and be last in the draw order before Set can address it by position.
    AddSlots(1, particle.life);
    Set(order.size() - 1, particle);
}

void cEmitterParticles::resize(size_t count)
{
    if (count > order.size())
    {
        const EmitterParticle fresh;
        while (order.size() < count)
        {
            push_back(fresh);
        }
        return;
    }
    // The tail of the draw order holds slots in arbitrary order, but RemoveSlots needs them
    // ascending, hence the sort.
    std::vector<uint32_t> dead(order.begin() + static_cast<std::ptrdiff_t>(count), order.end());
    std::sort(dead.begin(), dead.end());
    RemoveSlots(dead);
}

size_t cEmitterParticles::AddSlots(size_t count, float life)
{
    const size_t first = order.size();
    const size_t end = first + count;
    // Must precede the fills, since it may move the float block. Slots reused after a removal
    // still hold the old particle's floats there, so each float column is written below.
    Resize(end);
    for (int32_t column = kFirstFrameColumn; column < kFrameColumnEnd; ++column)
    {
        const float value = column >= kColumnRed && column <= kColumnAlpha ? 1.0f : 0.0f;
        std::fill(Column(column) + first, Column(column) + end, value);
    }
    for (const int32_t column : {kColumnSpawnX, kColumnSpawnY, kColumnSpawnZ, kColumnAge, kColumnDepth,
                                 kColumnBlend, kColumnNormalisedAge})
    {
        std::fill(Column(column) + first, Column(column) + end, 0.0f);
    }
    std::fill(Column(kColumnLife) + first, Column(kColumnLife) + end, life);
    for (int32_t i = 0; i < randomWidth; ++i)
    {
        std::fill(random[i].begin() + static_cast<std::ptrdiff_t>(first), random[i].end(), 0.0f);
    }
    for (std::vector<int32_t>& column : choices)
    {
        if (!column.empty())
        {
            std::fill(column.begin() + static_cast<std::ptrdiff_t>(first), column.end(), -1);
        }
    }
    for (size_t slot = first; slot < end; ++slot)
    {
        EmitterVertex* quad = Quad(slot);
        for (int corner = 0; corner < 4; ++corner)
        {
            quad[corner] = EmitterVertex{
                0.0f, 0.0f, 0.0f, 0xFFFFFFFF, kBillboardCornerU[corner], kBillboardCornerV[corner]};
        }
        order.push_back(static_cast<uint32_t>(slot));
    }
    return first;
}

void cEmitterParticles::WidenRandom(int32_t count)
{
    // Only ever widens. New arrays get one 0 per existing particle, so what those particles read
    // back does not change.
    for (; randomWidth < count; ++randomWidth)
    {
        random[randomWidth].assign(order.size(), 0.0f);
    }
}

int32_t* cEmitterParticles::MakeChoiceColumn(int32_t channel)
{
    if (choices[channel].empty())
    {
        // With no particles the column stays empty and so still counts as missing; add the slots
        // first.
        choices[channel].assign(order.size(), -1);
    }
    return choices[channel].data();
}

void cEmitterParticles::ResetFrameValues(size_t first, size_t count, uint32_t columnMask)
{
    for (int32_t column = kFirstFrameColumn; column < kFrameColumnEnd; ++column)
    {
        // Frame columns are numbered 0 to 17, so each has its own bit in the 32-bit mask.
        if ((columnMask >> column & 1u) != 0)
        {
            const float value = column >= kColumnRed && column <= kColumnAlpha ? 1.0f : 0.0f;
            std::fill_n(Column(column) + first, count, value);
        }
    }
}

void cEmitterParticles::ComputeNormalisedAges(size_t first, size_t count)
{
    const float* age = Column(kColumnAge);
    const float* life = Column(kColumnLife);
    float* t = Column(kColumnNormalisedAge);
    for (size_t i = first; i < first + count; ++i)
    {
        // Age 1.5 with life 3 gives 0.5. The single-pass update calls this before the step adds
        // dt, so modifiers see the age from before the step.
        t[i] = age[i] / life[i];
    }
}

// The slots must be distinct as well as ascending, because each one takes a slot off the count.
// With five slots, dead {1, 3} and draw order {4, 1, 0, 3, 2}, slot 4 moves to 3 and then on to 1.
// That leaves origin {0, 4, 2} and draw order {1, 0, 2}.
void cEmitterParticles::RemoveSlots(const std::vector<uint32_t>& dead)
{
    if (dead.empty())
    {
        return;
    }
    constexpr uint32_t kGone = ~0u;
    size_t slots = order.size();
    // origin: the slot each particle held before; remap: where it went.
    origin.resize(slots);
    for (size_t slot = 0; slot < slots; ++slot)
    {
        origin[slot] = static_cast<uint32_t>(slot);
    }
    // From the highest: the last slot then always holds a live particle.
    for (auto it = dead.rbegin(); it != dead.rend(); ++it)
    {
        const uint32_t slot = *it;
        const size_t last = slots - 1;
        if (slot != last)
        {
            MoveSlot(last, slot);
            // Copies origin[last], not last itself, because the last slot may already hold a
            // particle moved there earlier in this loop.
            origin[slot] = origin[last];
        }
        --slots;
    }
    remap.assign(order.size(), kGone);
    for (size_t slot = 0; slot < slots; ++slot)
    {
        remap[origin[slot]] = static_cast<uint32_t>(slot);
    }
    size_t kept = 0;
    for (const uint32_t slot : order)
    {
        if (remap[slot] != kGone)
        {
            // Compacts in place: kept never passes the read position, so no unread entry is
            // overwritten.
            order[kept++] = remap[slot];
        }
    }
    order.resize(kept);
    Resize(kept);
}

void cEmitterParticles::Regrow(size_t slots)
{
    // The 16 extra floats are padding and are not counted in capacity.
    const size_t grownStride = slots + 16;
    std::vector<float> grown(static_cast<size_t>(kParticleColumnCount) * grownStride);
    const size_t kept = std::min(slotCount, slots);
    for (int32_t column = 0; column < kParticleColumnCount; ++column)
    {
        std::copy_n(Column(column), kept, grown.data() + static_cast<size_t>(column) * grownStride);
    }
    // Column() finds its data through block and stride, so both may change only after the copy
    // above has read the old layout.
    block.swap(grown);
    capacity = slots;
    stride = grownStride;
}

void cEmitterParticles::Resize(size_t slots)
{
    if (slots > capacity)
    {
        // Going from capacity 64 to 100 slots gives 128. This must run before slotCount changes,
        // because Regrow uses the old count to know how many values to keep.
        Regrow(std::max<size_t>({slots, capacity * 2, 64}));
    }
    slotCount = slots;
    for (int32_t i = 0; i < randomWidth; ++i)
    {
        random[i].resize(slots);
    }
    for (std::vector<int32_t>& column : choices)
    {
        if (!column.empty())
        {
            column.resize(slots, -1);
        }
    }
    vertices.resize(slots * 4);
}

// Copies everything stored for a slot, including the quad, but leaves the order list alone;
// RemoveSlots renumbers that afterwards. A new per-particle array has to be added here too, or its
// values would stay behind with the old slot.
void cEmitterParticles::MoveSlot(size_t from, size_t to)
{
    for (int32_t column = 0; column < kParticleColumnCount; ++column)
    {
        Column(column)[to] = Column(column)[from];
    }
    for (int32_t i = 0; i < randomWidth; ++i)
    {
        random[i][to] = random[i][from];
    }
    for (std::vector<int32_t>& column : choices)
    {
        if (!column.empty())
        {
            column[to] = column[from];
        }
    }
    std::copy(Quad(from), Quad(from) + 4, Quad(to));
}
