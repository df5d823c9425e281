#include "engine/platform/gfx/draw_trim.h"

namespace gfx
{

AlphaClass AlphaClassOf(float alpha)
{
    // Colours are clamped to 0..1 before they reach the target.
    if (alpha >= 1.0f)
    {
        return AlphaClass::One;
    }
    return alpha <= 0.0f ? AlphaClass::Zero : AlphaClass::Other;
}

AlphaClass AlphaClassOfByte(uint32_t alpha)
{
    if (alpha >= 255)
    {
        return AlphaClass::One;
    }
    return alpha == 0 ? AlphaClass::Zero : AlphaClass::Other;
}

AlphaClass MergeAlpha(AlphaClass a, AlphaClass b)
{
    return a == b ? a : AlphaClass::Other;
}

namespace
{

AlphaClass Complement(AlphaClass a)
{
    switch (a)
    {
    case AlphaClass::Zero:
        return AlphaClass::One;
    case AlphaClass::One:
        return AlphaClass::Zero;
    default:
        return AlphaClass::Other;
    }
}

AlphaClass ArgAlpha(uint32_t arg, AlphaClass current, uint32_t stage, const FfAlphaInputs& in)
{
    AlphaClass a = AlphaClass::Other;
    switch (arg & kTaSelectMask)
    {
    case kTaDiffuse:
        a = in.diffuse;
        break;
    case kTaCurrent:
        a = current;
        break;
    case kTaTexture:
        a = in.texture[stage];
        break;
    case kTaTFactor:
        a = in.tfactor;
        break;
    case kTaTemp:
    case kTaConstant:
        a = AlphaClass::Zero; // read as zero by the generator
        break;
    default: // specular alpha is not tracked
        break;
    }
    // Replicating alpha into alpha changes nothing.
    return (arg & kTaComplement) ? Complement(a) : a;
}

AlphaClass Product(AlphaClass a, AlphaClass b)
{
    if (a == AlphaClass::Zero || b == AlphaClass::Zero)
    {
        return AlphaClass::Zero;
    }
    return a == AlphaClass::One && b == AlphaClass::One ? AlphaClass::One : AlphaClass::Other;
}

// A stage's alpha, clamped to 0..1 as the generated program does.
AlphaClass StageAlpha(const FfStage& st, uint32_t stage, AlphaClass current, const FfAlphaInputs& in)
{
    const uint32_t op = st.alphaOp;
    if (op == kTopDisable || op == 0)
    {
        return current;
    }
    const AlphaClass a1 = ArgAlpha(st.alphaArg1, current, stage, in);
    const AlphaClass a2 = ArgAlpha(st.alphaArg2, current, stage, in);
    switch (op)
    {
    case kTopSelectArg1:
        return a1;
    case kTopSelectArg2:
        return a2;
    case kTopModulate:
    case kTopModulate2x:
    case kTopModulate4x:
        // 1 x 1 x 2 clamps to 1; anything x 0 is 0.
        return Product(a1, a2);
    case kTopAdd:
        if (a1 == AlphaClass::One || a2 == AlphaClass::One)
        {
            return AlphaClass::One;
        }
        return a1 == AlphaClass::Zero && a2 == AlphaClass::Zero ? AlphaClass::Zero : AlphaClass::Other;
    case kTopSubtract:
        if (a1 == AlphaClass::Zero || (a1 == AlphaClass::One && a2 == AlphaClass::One))
        {
            return AlphaClass::Zero;
        }
        return a1 == AlphaClass::One && a2 == AlphaClass::Zero ? AlphaClass::One : AlphaClass::Other;
    case kTopBlendDiffuseAlpha:
    case kTopBlendTextureAlpha:
    case kTopBlendFactorAlpha:
    case kTopBlendCurrentAlpha:
        // A mix of two equal ends is that end.
        return a1 == a2 ? a1 : AlphaClass::Other;
    default:
        return AlphaClass::Other;
    }
}

// A blend factor's value when the source alpha is 1 (or 0): 1, 0, or -1
// when it depends on colours or the destination.
int FactorAt(uint32_t factor, bool sourceAlphaOne, bool alphaChannel)
{
    switch (factor)
    {
    case kBlendZero:
        return 0;
    case kBlendOne:
        return 1;
    case kBlendSrcAlpha:
        return sourceAlphaOne ? 1 : 0;
    case kBlendInvSrcAlpha:
        return sourceAlphaOne ? 0 : 1;
    case kBlendSrcColor:
        // On the alpha channel the colour factors read the alpha.
        return alphaChannel ? (sourceAlphaOne ? 1 : 0) : -1;
    case kBlendInvSrcColor:
        return alphaChannel ? (sourceAlphaOne ? 0 : 1) : -1;
    default:
        return -1;
    }
}

// One channel group: whether source * fs (op) destination * fd is the
// source or the destination for this source alpha.
BlendOutcome ChannelOutcome(uint32_t src, uint32_t dst, uint32_t op, bool sourceAlphaOne, bool alphaChannel)
{
    if (src == kBlendBothSrcAlpha)
    {
        src = kBlendSrcAlpha;
        dst = kBlendInvSrcAlpha;
    }
    else if (src == kBlendBothInvSrcAlpha)
    {
        src = kBlendInvSrcAlpha;
        dst = kBlendSrcAlpha;
    }
    if (alphaChannel && (op == kBlendOpMax || op == kBlendOpMin))
    {
        // Factors do not apply: max(1, d) is 1, min(0, d) is 0, which are the source.
        if ((op == kBlendOpMax && sourceAlphaOne) || (op == kBlendOpMin && !sourceAlphaOne))
        {
            return BlendOutcome::Source;
        }
        return BlendOutcome::Blends;
    }
    const int fs = FactorAt(src, sourceAlphaOne, alphaChannel);
    const int fd = FactorAt(dst, sourceAlphaOne, alphaChannel);
    if (fs == 1 && fd == 0 && (op == kBlendOpAdd || op == kBlendOpSubtract))
    {
        return BlendOutcome::Source;
    }
    if (fs == 0 && fd == 1 && (op == kBlendOpAdd || op == kBlendOpRevSubtract))
    {
        return BlendOutcome::Destination;
    }
    return BlendOutcome::Blends;
}

} // namespace

AlphaClass FfOutputAlpha(const FfKey& key, const FfAlphaInputs& in)
{
    AlphaClass current = in.diffuse;
    for (uint32_t s = 0; s < key.stageCount; ++s)
    {
        current = StageAlpha(key.stages[s], s, current, in);
    }
    return current;
}

BlendOutcome BlendOutcomeFor(const uint32_t* rs, AlphaClass sourceAlpha)
{
    auto get = [&](RS state) { return rs[static_cast<uint32_t>(state)]; };
    if (!get(RS::AlphaBlendEnable))
    {
        return BlendOutcome::Source;
    }
    if (sourceAlpha == AlphaClass::Other)
    {
        return BlendOutcome::Blends;
    }
    const bool one = sourceAlpha == AlphaClass::One;
    const uint32_t src = get(RS::SrcBlend), dst = get(RS::DestBlend), op = get(RS::BlendOp);
    const BlendOutcome color = ChannelOutcome(src, dst, op, one, false);
    const BlendOutcome alpha = get(RS::SeparateAlphaBlendEnable)
                                   ? ChannelOutcome(get(RS::SrcBlendAlpha), get(RS::DestBlendAlpha),
                                                    get(RS::BlendOpAlpha), one, true)
                                   : ChannelOutcome(src, dst, op, one, true);
    if (color == BlendOutcome::Source && alpha == BlendOutcome::Source)
    {
        return BlendOutcome::Source;
    }
    // A transparent source keeps the colour; its alpha channel may come
    // from either rule (max(0, d) and d + 0 both give d).
    if (color == BlendOutcome::Destination &&
        (alpha == BlendOutcome::Destination ||
         (get(RS::SeparateAlphaBlendEnable) && get(RS::BlendOpAlpha) == kBlendOpMax && !one)))
    {
        return BlendOutcome::Destination;
    }
    return BlendOutcome::Blends;
}

} // namespace gfx
