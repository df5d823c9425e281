// Types of the graphics layer: a Direct3D-9-shaped device. Enum values keep
// Direct3D 9's numbers so that code written against its semantics reads 1:1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace gfx
{

// Failure codes keep the HRESULT numbers, so "Reset error: %x" reads as expected.
enum class Result : uint32_t
{
    // The failures have the top bit set, as HRESULT errors do. The 0x8876 ones share the Direct3D
    // facility and differ in the low half: 0x0868 is code 2152.
    Ok = 0,
    DeviceLost = 0x88760868,
    DeviceNotReset = 0x88760869,
    NotAvailable = 0x8876086A,
    InvalidCall = 0x8876086C,
    InvalidData = 0x88760B59,
    OutOfMemory = 0x8007000E,
};

// Unlike the usual HRESULT test on the sign bit, anything but zero counts as failure here.
inline bool Succeeded(Result r)
{
    return r == Result::Ok;
}

// Numbered by position, not by the D3DFORMAT values: A8R8G8B8 is 2 here and 21 in Direct3D 9.
// Convert by name, never by a cast.
enum class Format : uint8_t
{
    Unknown,
    R8G8B8,
    A8R8G8B8,
    X8R8G8B8,
    R5G6B5,
    X1R5G5B5,
    A1R5G5B5,
    A4R4G4B4,
    V8U8,
    DXT1,
    DXT3,
    DXT5,
    D24S8,
    Index16,
};

const char* FormatName(Format format);
uint32_t FormatBytesPerPixel(Format format); // 0 for block formats
bool FormatIsBlockCompressed(Format format);

enum class Pool : uint8_t
{
    Default,
    Managed,
    SystemMem,
    Scratch,
};

const char* PoolName(Pool pool);

// Unscoped so that flags combine into a plain integer: a dynamic write-only buffer is 0x200 | 0x8
// = 0x208.
enum Usage : uint32_t
{
    kUsageRenderTarget = 0x1,
    kUsageDepthStencil = 0x2,
    kUsageWriteOnly = 0x8,
    kUsageDynamic = 0x200,
};

enum ClearFlags : uint32_t
{
    kClearTarget = 1,
    kClearZ = 2,
    kClearStencil = 4,
};

// Render states (the Direct3D 9 numbering).
enum class RS : uint32_t
{
    ZEnable = 7,
    FillMode = 8,
    ShadeMode = 9,
    ZWriteEnable = 14,
    AlphaTestEnable = 15,
    LastPixel = 16,
    SrcBlend = 19,
    DestBlend = 20,
    CullMode = 22,
    ZFunc = 23,
    AlphaRef = 24,
    AlphaFunc = 25,
    DitherEnable = 26,
    AlphaBlendEnable = 27,
    FogEnable = 28,
    SpecularEnable = 29,
    FogColor = 34,
    FogTableMode = 35,
    FogStart = 36,
    FogEnd = 37,
    FogDensity = 38,
    RangeFogEnable = 48,
    StencilEnable = 52,
    StencilFail = 53,
    StencilZFail = 54,
    StencilPass = 55,
    StencilFunc = 56,
    StencilRef = 57,
    StencilMask = 58,
    StencilWriteMask = 59,
    TextureFactor = 60,
    // The members up to Wrap7 count on from 128 to 135, right below Clipping at 136; a name
    // inserted among them would shift the rest into it.
    Wrap0 = 128,
    Wrap1,
    Wrap2,
    Wrap3,
    Wrap4,
    Wrap5,
    Wrap6,
    Wrap7,
    Clipping = 136,
    Lighting = 137,
    Ambient = 139,
    FogVertexMode = 140,
    ColorVertex = 141,
    LocalViewer = 142,
    NormalizeNormals = 143,
    DiffuseMaterialSource = 145,
    SpecularMaterialSource = 146,
    AmbientMaterialSource = 147,
    EmissiveMaterialSource = 148,
    VertexBlend = 151,
    ClipPlaneEnable = 152,
    PointSize = 154,
    PointSizeMin = 155,
    PointSpriteEnable = 156,
    PointScaleEnable = 157,
    PointScaleA = 158,
    PointScaleB = 159,
    PointScaleC = 160,
    MultisampleAntialias = 161,
    MultisampleMask = 162,
    PatchEdgeStyle = 163,
    DebugMonitorToken = 165,
    PointSizeMax = 166,
    IndexedVertexBlendEnable = 167,
    ColorWriteEnable = 168,
    TweenFactor = 170,
    BlendOp = 171,
    PositionDegree = 172,
    NormalDegree = 173,
    ScissorTestEnable = 174,
    SlopeScaleDepthBias = 175,
    AntialiasedLineEnable = 176,
    MinTessellationLevel = 178,
    MaxTessellationLevel = 179,
    AdaptiveTessX = 180,
    AdaptiveTessY = 181,
    AdaptiveTessZ = 182,
    AdaptiveTessW = 183,
    EnableAdaptiveTessellation = 184,
    TwoSidedStencilMode = 185,
    CcwStencilFail = 186,
    CcwStencilZFail = 187,
    CcwStencilPass = 188,
    CcwStencilFunc = 189,
    ColorWriteEnable1 = 190,
    ColorWriteEnable2 = 191,
    ColorWriteEnable3 = 192,
    BlendFactor = 193,
    SrgbWriteEnable = 194,
    DepthBias = 195,
    Wrap8 = 198,
    Wrap9,
    Wrap10,
    Wrap11,
    Wrap12,
    Wrap13,
    Wrap14,
    Wrap15,
    SeparateAlphaBlendEnable = 206,
    SrcBlendAlpha = 207,
    DestBlendAlpha = 208,
    BlendOpAlpha = 209,
};
// One past the highest state, BlendOpAlpha at 209, so an array of this size can be indexed by the
// state's number. The unused numbers in between simply stay as empty slots.
constexpr uint32_t kRenderStateCount = 210;

// Texture stage states.
enum class TSS : uint32_t
{
    ColorOp = 1,
    ColorArg1 = 2,
    ColorArg2 = 3,
    AlphaOp = 4,
    AlphaArg1 = 5,
    AlphaArg2 = 6,
    BumpEnvMat00 = 7,
    BumpEnvMat01 = 8,
    BumpEnvMat10 = 9,
    BumpEnvMat11 = 10,
    TexCoordIndex = 11,
    BumpEnvLScale = 22,
    BumpEnvLOffset = 23,
    TextureTransformFlags = 24,
    ColorArg0 = 26,
    AlphaArg0 = 27,
    ResultArg = 28,
    Constant = 32,
};
// One past Constant at 32, again for indexing by number; a higher state added above needs this
// raised too.
constexpr uint32_t kStageStateCount = 33;
constexpr uint32_t kStageCount = 8;

// Sampler states.
enum class SAMP : uint32_t
{
    AddressU = 1,
    AddressV = 2,
    AddressW = 3,
    BorderColor = 4,
    MagFilter = 5,
    MinFilter = 6,
    MipFilter = 7,
    MipMapLodBias = 8,
    MaxMipLevel = 9,
    MaxAnisotropy = 10,
    SrgbTexture = 11,
    ElementIndex = 12,
    DMapOffset = 13,
};
constexpr uint32_t kSamplerStateCount = 14;
constexpr uint32_t kSamplerCount = 16;

// Transform slots; WorldMatrix(n) = 256 + n.
enum class TS : uint32_t
{
    View = 2,
    Projection = 3,
    Texture0 = 16,
    // Counts on from 16, so the matrix of texture stage n is slot 16 + n, up to 23 for stage 7.
    Texture1,
    Texture2,
    Texture3,
    Texture4,
    Texture5,
    Texture6,
    Texture7,
    World = 256,
    World1 = 257,
    World2 = 258,
    World3 = 259,
};
// Does no range check. WorldMatrix(3) equals World3; larger n gives values without a name, which
// the fixed underlying type still allows.
inline TS WorldMatrix(uint32_t n)
{
    return static_cast<TS>(256 + n);
}

// Texture operations and arguments.
enum TOP : uint32_t
{
    // Operations start at 1, so a zeroed stage state is not the same as a disabled stage.
    kTopDisable = 1,
    kTopSelectArg1 = 2,
    kTopSelectArg2 = 3,
    kTopModulate = 4,
    kTopModulate2x = 5,
    kTopModulate4x = 6,
    kTopAdd = 7,
    kTopAddSigned = 8,
    kTopAddSigned2x = 9,
    kTopSubtract = 10,
    kTopAddSmooth = 11,
    kTopBlendDiffuseAlpha = 12,
    kTopBlendTextureAlpha = 13,
    kTopBlendFactorAlpha = 14,
    kTopBlendTextureAlphaPm = 15,
    kTopBlendCurrentAlpha = 16,
    kTopPremodulate = 17,
    kTopDotProduct3 = 24,
    kTopMultiplyAdd = 25,
    kTopLerp = 26,
};
// The low four bits choose the source and the higher ones modify it. 0x12 & kTaSelectMask gives 2,
// the texture, and the 0x10 left over asks for one minus its value.
enum TA : uint32_t
{
    kTaDiffuse = 0,
    kTaCurrent = 1,
    kTaTexture = 2,
    kTaTFactor = 3,
    kTaSpecular = 4,
    kTaTemp = 5,
    kTaConstant = 6,
    kTaSelectMask = 0xF,
    kTaComplement = 0x10,
    kTaAlphaReplicate = 0x20,
};
enum TTFF : uint32_t
{
    kTtffDisable = 0,
    kTtffCount1 = 1,
    kTtffCount2 = 2,
    kTtffCount3 = 3,
    kTtffCount4 = 4,
    // A flag added to a count: 259 is a projected transform of 3 components. It lies above the low
    // byte, so narrowing 259 to eight bits leaves 3 and loses the flag.
    kTtffProjected = 256,
};
enum TexFilter : uint32_t
{
    kFilterNone = 0,
    kFilterPoint = 1,
    kFilterLinear = 2,
    kFilterAnisotropic = 3,
};
enum TexAddress : uint32_t
{
    kAddressWrap = 1,
    kAddressMirror = 2,
    kAddressClamp = 3,
    kAddressBorder = 4,
    kAddressMirrorOnce = 5,
};
enum Blend : uint32_t
{
    kBlendZero = 1,
    kBlendOne = 2,
    kBlendSrcColor = 3,
    kBlendInvSrcColor = 4,
    kBlendSrcAlpha = 5,
    kBlendInvSrcAlpha = 6,
    kBlendDestAlpha = 7,
    kBlendInvDestAlpha = 8,
    kBlendDestColor = 9,
    kBlendInvDestColor = 10,
    kBlendSrcAlphaSat = 11,
    kBlendBothSrcAlpha = 12,
    kBlendBothInvSrcAlpha = 13,
    kBlendBlendFactor = 14,
    kBlendInvBlendFactor = 15,
};
// Subtract is source minus destination and RevSubtract the reverse: 0.75 over 0.25 gives 0.5 with
// the first and -0.5, before clamping, with the second.
enum BlendOp : uint32_t
{
    kBlendOpAdd = 1,
    kBlendOpSubtract = 2,
    kBlendOpRevSubtract = 3,
    kBlendOpMin = 4,
    kBlendOpMax = 5,
};
// Each value less one is a mask of less (1), equal (2) and greater (4): LessEqual is 4, and 4 - 1
// = 3 is less or equal.
enum Cmp : uint32_t
{
    kCmpNever = 1,
    kCmpLess = 2,
    kCmpEqual = 3,
    kCmpLessEqual = 4,
    kCmpGreater = 5,
    kCmpNotEqual = 6,
    kCmpGreaterEqual = 7,
    kCmpAlways = 8,
};
// Names the winding that is thrown away, not the one that is kept.
enum Cull : uint32_t
{
    kCullNone = 1,
    kCullCw = 2,
    kCullCcw = 3,
};
enum MaterialSource : uint32_t
{
    kMcsMaterial = 0,
    kMcsColor1 = 1,
    kMcsColor2 = 2,
};
enum class LightType : uint32_t
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};
// The type sets how many vertices a primitive count needs: 10 triangles take 30 as a list but 12
// as a strip or fan, and 10 lines take 20 as a list but 11 as a strip.
enum class Prim : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Flexible vertex format bits.
enum Fvf : uint32_t
{
    kFvfXyz = 0x002,
    kFvfXyzRhw = 0x004,
    kFvfXyzB1 = 0x006,
    kFvfXyzB2 = 0x008,
    kFvfXyzB3 = 0x00A,
    kFvfXyzB4 = 0x00C,
    kFvfXyzB5 = 0x00E,
    kFvfXyzW = 0x4002,
    // The position kinds are codes in one field, not separate flags: kFvfXyzB1 (0x006) contains
    // the bits of both kFvfXyz and kFvfXyzRhw. Mask first, then compare the whole result.
    kFvfPositionMask = 0x400E,
    kFvfNormal = 0x010,
    kFvfPSize = 0x020,
    kFvfDiffuse = 0x040,
    kFvfSpecular = 0x080,
    kFvfTexCountMask = 0xF00,
    // The count of coordinate sets is a number in bits 8 to 11: 0x200 masked and shifted gives 2
    // sets.
    kFvfTexCountShift = 8,
    kFvfTex1 = 0x100,
    kFvfTex2 = 0x200,
    kFvfLastBetaUByte4 = 0x1000,
    kFvfLastBetaD3dColor = 0x8000,
};
// Size bits of texture coordinate set n: 0 = two floats, 1 = three, 2 = four, 3 = one.
inline uint32_t FvfTexCoordSize3(uint32_t set)
{
    return 1u << (set * 2 + 16);
}
inline uint32_t FvfTexCoordSize4(uint32_t set)
{
    return 2u << (set * 2 + 16);
}
inline uint32_t FvfTexCoordSize1(uint32_t set)
{
    return 3u << (set * 2 + 16);
}

// The values index the size table in DeclTypeSize, so a type added here needs its entry there at
// the same position.
enum DeclType : uint8_t
{
    kDeclFloat1 = 0,
    kDeclFloat2 = 1,
    kDeclFloat3 = 2,
    kDeclFloat4 = 3,
    kDeclD3dColor = 4,
    kDeclUByte4 = 5,
    kDeclShort2 = 6,
    kDeclShort4 = 7,
    kDeclUByte4N = 8,
    kDeclShort2N = 9,
    kDeclShort4N = 10,
    kDeclUShort2N = 11,
    kDeclUShort4N = 12,
    kDeclUDec3 = 13,
    kDeclDec3N = 14,
    kDeclFloat16x2 = 15,
    kDeclFloat16x4 = 16,
    kDeclUnused = 17,
};
// Shares the kUsage prefix with the resource flags above, but these are plain numbers, not bits,
// and must not be combined with them.
enum DeclUsage : uint8_t
{
    kUsagePosition = 0,
    kUsageBlendWeight = 1,
    kUsageBlendIndices = 2,
    kUsageNormal = 3,
    kUsagePSize = 4,
    kUsageTexCoord = 5,
    kUsageTangent = 6,
    kUsageBinormal = 7,
    kUsageTessFactor = 8,
    kUsagePositionT = 9,
    kUsageColor = 10,
    kUsageFog = 11,
    kUsageDepth = 12,
    kUsageSample = 13,
};

// The element layout of vertex declarations; the list ends with stream 0xFF.
struct VertexElement
{
    // Two 16-bit and four 8-bit fields make 8 bytes without padding, so elements can be compared
    // byte for byte, as the frame cache does.
    uint16_t stream;
    uint16_t offset;
    uint8_t type;
    uint8_t method;
    uint8_t usage;
    uint8_t usageIndex;
};
constexpr VertexElement kDeclEnd = {0xFF, 0, kDeclUnused, 0, 0, 0};

// Bytes of one element of a declaration type; 0 for kDeclUnused and
// unknown types.
constexpr uint32_t DeclTypeSize(uint8_t type)
{
    constexpr uint8_t kSizes[] = {4, 8, 12, 16, 4, 4, 4, 8, 4, 4, 8, 4, 8, 4, 4, 4, 8, 0};
    // The entries are single bytes, so sizeof is also their count, 18; a type of 18 or more falls
    // through to 0.
    return type < sizeof(kSizes) ? kSizes[type] : 0;
}

// Bytes of one vertex of a declaration: each element sits at its own offset,
// so the vertex ends where its furthest element ends and gaps between
// elements belong to it. Elements after the stream-0xFF terminator, or past
// count, do not count. Every reader of vertex data sizes vertices by this
// rule (any element list with these field names).
template <class Element>
constexpr uint32_t DeclarationStride(const Element* elements, size_t count)
{
    uint32_t stride = 0;
    for (size_t i = 0; elements != nullptr && i < count && elements[i].stream != 0xFF; ++i)
    {
        const uint32_t end = static_cast<uint32_t>(elements[i].offset) + DeclTypeSize(elements[i].type);
        // Takes the furthest end rather than a sum, so the order of elements does not matter: a
        // Float3 at 0 and a Float2 at 16 give max(12, 24) = 24, gap included.
        stride = end > stride ? end : stride;
    }
    return stride;
}

struct Color4
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Vec3
{
    float x = 0, y = 0, z = 0;
};

// Row-major, row vectors (v * M), as the engine's math uses.
struct Matrix
{
    // Has no initialiser, so a plain local Matrix holds indeterminate values; Matrix{} is all
    // zeros. With row vectors, translation sits in m[3][0] to m[3][2].
    float m[4][4];

    static Matrix Identity()
    {
        Matrix r{};
        for (int i = 0; i < 4; ++i)
        {
            r.m[i][i] = 1.0f;
        }
        return r;
    }
    // Compares bits, not numbers: 0.0f and -0.0f differ, while a NaN equals an identical NaN.
    bool operator==(const Matrix& other) const { return std::memcmp(m, other.m, sizeof(m)) == 0; }
};

Matrix Multiply(const Matrix& a, const Matrix& b);
bool Invert(const Matrix& in, Matrix& out);
Matrix Transpose(const Matrix& in);

struct Viewport
{
    uint32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0.0f, maxZ = 1.0f;
    bool operator==(const Viewport& o) const
    {
        return x == o.x && y == o.y && width == o.width && height == o.height && minZ == o.minZ &&
               maxZ == o.maxZ;
    }
};

// Every member is made of four-byte values, so there is no padding whose stray bytes could upset a
// bytewise comparison.
struct Light
{
    LightType type = LightType::Point;
    Color4 diffuse, specular, ambient;
    Vec3 position, direction;
    float range = 0, falloff = 0, attenuation0 = 0, attenuation1 = 0, attenuation2 = 0, theta = 0, phi = 0;
};

struct Material
{
    Color4 diffuse, ambient, specular, emissive;
    float power = 0;
};

struct LockedRect
{
    void* bits = nullptr;
    // The distance in bytes from one row to the next. Step rows by it rather than by width times
    // pixel size, since rows may be padded.
    int32_t pitch = 0;
};

struct SurfaceDesc
{
    Format format = Format::Unknown;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t width = 0, height = 0;
};

struct BufferDesc
{
    Format format = Format::Unknown; // Index16 for index buffers
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t size = 0;
    uint32_t fvf = 0;
};

struct Caps
{
    // The top half tells vertex (0xFFFE) from pixel (0xFFFF) shaders; the low half is major and
    // minor version, so 0x0300 is 3.0.
    uint32_t vertexShaderVersion = 0xFFFE0300, pixelShaderVersion = 0xFFFF0300;
    uint32_t maxVertexBlendMatrices = 0, maxVertexBlendMatrixIndex = 0;
    uint32_t maxTextureWidth = 8192, maxTextureHeight = 8192;
    uint32_t maxAnisotropy = 16, maxActiveLights = 8, maxUserClipPlanes = 6, maxTextureBlendStages = 8;
    bool pow2Only = false;
    bool separateAlphaBlend = true;
    bool dxt = true;
    // 512 * 1048576 = 536870912 bytes; the 64-bit literal leaves room for sizes of 4 GB and more.
    uint64_t textureMemory = 512ull << 20;
};

struct PresentParams
{
    uint32_t width = 0, height = 0;
    Format backBufferFormat = Format::X8R8G8B8;
    bool windowed = true;
    bool autoDepthStencil = true;
    Format autoDepthFormat = Format::D24S8;
    bool vsync = false;
};

// What is known of the state of the device with respect to loss.
enum class DeviceState : uint8_t
{
    Operational,
    Lost,
    NotReset,
};

enum class LossPolicy : uint8_t
{
    OnFullScreenFocusLoss,
    Never,
};

// Float-valued render states such as FogStart travel as their bits in a uint32_t: 1.0f becomes
// 0x3F800000, not 1. The memcpy avoids the undefined behaviour of reading through a cast pointer.
inline uint32_t FloatBits(float f)
{
    uint32_t u;
    std::memcpy(&u, &f, sizeof(u));
    return u;
}
inline float BitsFloat(uint32_t u)
{
    float f;
    std::memcpy(&f, &u, sizeof(f));
    return f;
}

// Layer log: the application installs a sink; by default lines go to stderr.
// Levels as the engine's log: 0 plain, 1 warning, 2 error.
using LogSink = void (*)(int level, const char* text);
void SetLogSink(LogSink sink);
// The attribute lets the compiler check the arguments against the format, as for printf, so pass
// text that may contain a percent sign through "%s".
void Log(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace gfx
