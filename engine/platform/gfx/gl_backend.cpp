/*
 * Draws Direct3D-style state, resources and draw calls through OpenGL 3.3. Init makes the context
 * current, loads the entry points and creates the shared vertex array and samplers; after that,
 * Sync turns a resource into a GL object or uploads its changes. A draw is either taken by the
 * queue or issued at once: bind the target, pick or build a program, upload uniforms, bind
 * textures, apply the state that differs, draw. Cached copies of GL bindings and state save
 * repeated calls, so code that changes GL behind a cache must reset it. Images are stored top row
 * first, and Present flips them on the way to the window.
 */
#include "engine/platform/gfx/gl_backend.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

namespace gfx
{

namespace
{

// Sync passes these as internal formats only when Init found the S3TC extension.
constexpr GLenum kDxt1 = 0x83F1, kDxt3 = 0x83F2, kDxt5 = 0x83F3;
// A valid sampler parameter only with one of the anisotropy extensions, so ApplySampler checks the
// anisotropic flag first.
constexpr GLenum kMaxAnisotropy = 0x84FE;

// The three format arguments of glTexImage2D. The first chooses how GL stores the texels, the
// other two describe the bytes handed over from the CPU copy.
struct TexFormat
{
    GLint internal;
    GLenum format;
    GLenum type;
};

// Returns false, with out untouched, for formats GL cannot take as plain pixels; Sync then tries
// the compressed upload or decodes on the CPU.
bool UploadFormat(Format f, TexFormat& out)
{
    switch (f)
    {
    // A 0xAARRGGBB word lies in little-endian memory as the bytes B, G, R, A, which is GL_BGRA
    // read a byte at a time.
    case Format::A8R8G8B8:
        out = {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    // Storage without alpha drops the unused fourth byte, so the texture samples with alpha 1
    // whatever that byte holds.
    case Format::X8R8G8B8:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
        return true;
    case Format::R8G8B8:
        out = {GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE};
        return true;
    // This packed type puts its first component in the top bits, so red comes first here, unlike
    // in the byte formats above.
    case Format::R5G6B5:
        out = {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
        return true;
    // The REV types put the first component in the lowest bits: blue in bits 0 to 4, green in 5 to
    // 9, red in 10 to 14 and the last bit at 15. RGB8 storage drops that last bit.
    case Format::X1R5G5B5:
        out = {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case Format::A1R5G5B5:
        out = {GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
        return true;
    case Format::A4R4G4B4:
        out = {GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
        return true;
    // Signed bytes stored as SNORM reach the shader as -1 to 1, with the first byte in red and the
    // second in green.
    case Format::V8U8:
        out = {GL_RG8_SNORM, GL_RG, GL_BYTE};
        return true;
    default:
        return false;
    }
}

// Values not listed become GL_ONE. The two "both" factors set source and destination together, so
// ApplyState handles them before it calls this.
GLenum BlendFactor(uint32_t b)
{
    switch (b)
    {
    case kBlendZero:
        return GL_ZERO;
    case kBlendOne:
        return GL_ONE;
    case kBlendSrcColor:
        return GL_SRC_COLOR;
    case kBlendInvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case kBlendSrcAlpha:
        return GL_SRC_ALPHA;
    case kBlendInvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case kBlendDestAlpha:
        return GL_DST_ALPHA;
    case kBlendInvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case kBlendDestColor:
        return GL_DST_COLOR;
    case kBlendInvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case kBlendSrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    // The constant colour is the one ApplyState gives to glBlendColor from the BlendFactor state.
    case kBlendBlendFactor:
        return GL_CONSTANT_COLOR;
    case kBlendInvBlendFactor:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum BlendEquation(uint32_t op)
{
    switch (op)
    {
    case kBlendOpSubtract:
        return GL_FUNC_SUBTRACT;
    case kBlendOpRevSubtract:
        return GL_FUNC_REVERSE_SUBTRACT;
    case kBlendOpMin:
        return GL_MIN;
    case kBlendOpMax:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// Values not listed, zero among them if it has no name here, compare as GL_ALWAYS, so an unset
// function lets pixels through.
GLenum CompareFunc(uint32_t c)
{
    switch (c)
    {
    case kCmpNever:
        return GL_NEVER;
    case kCmpLess:
        return GL_LESS;
    case kCmpEqual:
        return GL_EQUAL;
    case kCmpLessEqual:
        return GL_LEQUAL;
    case kCmpGreater:
        return GL_GREATER;
    case kCmpNotEqual:
        return GL_NOTEQUAL;
    case kCmpGreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

GLenum Address(uint32_t a)
{
    switch (a)
    {
    case kAddressMirror:
        return GL_MIRRORED_REPEAT;
    case kAddressClamp:
        return GL_CLAMP_TO_EDGE;
    case kAddressBorder:
        return GL_CLAMP_TO_BORDER;
    // The repeating mirror gives the same result for coordinates from -1 to 1 and goes on
    // mirroring beyond them.
    case kAddressMirrorOnce:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

GLenum PrimMode(Prim p)
{
    switch (p)
    {
    case Prim::PointList:
        return GL_POINTS;
    case Prim::LineList:
        return GL_LINES;
    case Prim::LineStrip:
        return GL_LINE_STRIP;
    case Prim::TriangleStrip:
        return GL_TRIANGLE_STRIP;
    case Prim::TriangleFan:
        return GL_TRIANGLE_FAN;
    default:
        return GL_TRIANGLES;
    }
}

// Splits a 0xAARRGGBB word into red, green, blue, alpha order for GL. For example 0x80FF0000 gives
// 1, 0, 0 and 128 / 255, about 0.502.
void ArgbToFloats(uint32_t argb, float out[4])
{
    out[0] = ((argb >> 16) & 0xFF) / 255.0f;
    out[1] = ((argb >> 8) & 0xFF) / 255.0f;
    out[2] = (argb & 0xFF) / 255.0f;
    out[3] = ((argb >> 24) & 0xFF) / 255.0f;
}

// Gives the size, type and normalized arguments of glVertexAttribPointer for a vertex declaration
// type. Normalized integers reach the shader as fractions, the others as plain numbers, so a byte
// of 255 is 1.0 or 255.0 depending on the type.
void AttribFormat(uint8_t type, GLint& size, GLenum& glType, GLboolean& normalized)
{
    normalized = GL_FALSE;
    switch (type)
    {
    case kDeclFloat1:
        size = 1;
        glType = GL_FLOAT;
        break;
    case kDeclFloat2:
        size = 2;
        glType = GL_FLOAT;
        break;
    case kDeclFloat3:
        size = 3;
        glType = GL_FLOAT;
        break;
    case kDeclFloat4:
        size = 4;
        glType = GL_FLOAT;
        break;
    case kDeclD3dColor:
        // GL_BGRA in place of a count makes GL swap the bytes B, G, R, A into red, green, blue,
        // alpha. GL accepts it for unsigned bytes only when normalized is true.
        size = GL_BGRA;
        glType = GL_UNSIGNED_BYTE;
        normalized = GL_TRUE;
        break;
    case kDeclUByte4:
        size = 4;
        glType = GL_UNSIGNED_BYTE;
        break;
    case kDeclShort2:
        size = 2;
        glType = GL_SHORT;
        break;
    case kDeclShort4:
        size = 4;
        glType = GL_SHORT;
        break;
    case kDeclUByte4N:
        size = 4;
        glType = GL_UNSIGNED_BYTE;
        normalized = GL_TRUE;
        break;
    case kDeclShort2N:
        size = 2;
        glType = GL_SHORT;
        normalized = GL_TRUE;
        break;
    case kDeclShort4N:
        size = 4;
        glType = GL_SHORT;
        normalized = GL_TRUE;
        break;
    case kDeclUShort2N:
        size = 2;
        glType = GL_UNSIGNED_SHORT;
        normalized = GL_TRUE;
        break;
    case kDeclUShort4N:
        size = 4;
        glType = GL_UNSIGNED_SHORT;
        normalized = GL_TRUE;
        break;
    case kDeclUDec3:
        // GL takes the packed 2_10_10_10 types only with size 4 or GL_BGRA, though three fields
        // carry the data. Unnormalized, each ten-bit field arrives as 0 to 1023.
        size = 4;
        glType = GL_UNSIGNED_INT_2_10_10_10_REV;
        break;
    case kDeclDec3N:
        size = 4;
        glType = GL_INT_2_10_10_10_REV;
        normalized = GL_TRUE;
        break;
    case kDeclFloat16x2:
        size = 2;
        glType = GL_HALF_FLOAT;
        break;
    case kDeclFloat16x4:
        size = 4;
        glType = GL_HALF_FLOAT;
        break;
    default:
        size = 4;
        glType = GL_FLOAT;
        break;
    }
}

} // namespace

// Goes on after a missing function, so the log names all the missing ones in one run. Some
// platforms resolve GL functions only with a current context, so Init makes it current first.
bool GlFunctions::Load(GlContext& context)
{
    bool ok = true;
// A type cannot stand in parentheses in a cast.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define GFX_GL_LOAD(type, name)                                                                              \
    name = reinterpret_cast<type>(context.GetProcAddress("gl" #name));                                       \
    if (!name)                                                                                               \
    {                                                                                                        \
        Log(2, "gfx: the GL context has no gl" #name);                                                       \
        ok = false;                                                                                          \
    }
    GFX_GL_FUNCTIONS(GFX_GL_LOAD)
#undef GFX_GL_LOAD
    // NOLINTEND(bugprone-macro-parentheses)
    return ok;
}

// Asks for the names one by one because core profiles no longer return the single extension
// string. Needs the functions that Load fills in.
bool GlFunctions::HasExtension(const char* name) const
{
    GLint count = 0;
    GetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i)
    {
        const char* e = reinterpret_cast<const char*>(GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::strcmp(e, name) == 0)
        {
            return true;
        }
    }
    return false;
}

GlBackend::GlBackend(GlContext& c) : context(c) {}

std::unique_ptr<GlBackend> GlBackend::Create(GlContext& context)
{
    std::unique_ptr<GlBackend> backend(new GlBackend(context));
    if (!backend->Init())
    {
        return nullptr;
    }
    return backend;
}

// The order matters: loading functions needs a current context, the version and extension queries
// need the loaded functions, and the objects made at the end need a context of at least 3.3.
bool GlBackend::Init()
{
    if (!context.MakeCurrent())
    {
        Log(2, "gfx: cannot make the GL context current");
        return false;
    }
    if (!gl.Load(context))
    {
        return false;
    }
    GLint major = 0, minor = 0;
    gl.GetIntegerv(GL_MAJOR_VERSION, &major);
    gl.GetIntegerv(GL_MINOR_VERSION, &minor);
    // Packs the version into one number: 3.2 gives 32 and is refused, 3.3 gives 33 and 4.1 gives
    // 41, which pass.
    if (major * 10 + minor < 33)
    {
        Log(2, "gfx: OpenGL %d.%d is below the 3.3 the layer needs", major, minor);
        return false;
    }
    s3tc = gl.HasExtension("GL_EXT_texture_compression_s3tc");
    // Both extensions use the same enumerant for the sampler parameter, so either one is enough.
    anisotropic = gl.HasExtension("GL_EXT_texture_filter_anisotropic") ||
                  gl.HasExtension("GL_ARB_texture_filter_anisotropic");
    // One vertex array stays bound for the backend's life, as core GL draws need one. The caches
    // attribEnabled and boundElements describe state held in this object, so binding another would
    // make them false.
    gl.GenVertexArrays(1, &vao);
    gl.BindVertexArray(vao);
    gl.GenSamplers(kStageCount, samplers);
    for (uint32_t i = 0; i < kStageCount; ++i)
    {
        // A sampler object bound to a unit overrides the texture's own filter and wrap settings.
        // Units keep these bindings, and ApplySampler changes only the objects' parameters.
        gl.BindSampler(i, samplers[i]);
    }
    // The CPU copies have no padding between rows. With the default alignment of 4, a 5 pixel wide
    // R8G8B8 row of 15 bytes would be read as 16 and each following row would shift.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL starts with dithering on, which may alter colours written to targets of low depth.
    gl.Disable(GL_DITHER);
    // Keeps colour writes and blending free of sRGB conversion, so values land in the target as
    // the shader gives them.
    gl.Disable(GL_FRAMEBUFFER_SRGB);
    return true;
}

// Frees what the backend itself made; GL objects that belong to resources go through Destroy.
// Program entries that failed to build have id 0, which glDeleteProgram ignores. The context must
// still be current here.
GlBackend::~GlBackend()
{
    for (auto& [key, p] : programs)
    {
        gl.DeleteProgram(p.id);
    }
    for (auto& [key, p] : userPrograms)
    {
        gl.DeleteProgram(p.id);
    }
    for (auto& [key, fbo] : framebuffers)
    {
        gl.DeleteFramebuffers(1, &fbo);
    }
    for (auto& [key, p] : batchPrograms)
    {
        gl.DeleteProgram(p.id);
    }
    if (batchBuffer)
    {
        gl.DeleteBuffers(1, &batchBuffer);
    }
    gl.DeleteSamplers(kStageCount, samplers);
    gl.DeleteVertexArrays(1, &vao);
}

// Creates the GL object of a resource on first use and later uploads what changed on the CPU side.
// It binds objects directly, so each branch resets the cache entries it disturbs.
void GlBackend::Sync(Resource& resource)
{
    // Queued draws keep copies of their vertices: a buffer rewritten under
    // a single queued draw that reads it has that draw drawn from its copy.
    const bool isBuffer =
        resource.Kind() == ResourceKind::VertexBuffer || resource.Kind() == ResourceKind::IndexBuffer;
    if (!isBuffer)
    {
        // Draws queued earlier must see the texture or surface as it was before this call, so they
        // are issued first.
        FlushBatch();
    }
    else if (queue.Reads(resource))
    {
        DetachBatch();
    }
    switch (resource.Kind())
    {
    case ResourceKind::VertexBuffer:
    case ResourceKind::IndexBuffer:
    {
        auto& buffer = static_cast<Buffer&>(resource);
        BufferDesc d = buffer.GetDesc();
        // Buffers are filled through GL_ARRAY_BUFFER so the VAO's element binding stays untouched.
        if (!buffer.realized)
        {
            gl.GenBuffers(1, &buffer.object.name);
            buffer.object.kind = resource.Kind();
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer.object.name);
            gl.BufferData(GL_ARRAY_BUFFER, d.size, buffer.Data(),
                          (d.usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            buffer.realized = true;
        }
        else if (buffer.dirtyEnd > buffer.dirtyBegin)
        {
            // An empty range means nothing changed since the last upload, and then the buffer is
            // left alone.
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer.object.name);
            if (buffer.dirtyBegin == 0 && buffer.dirtyEnd == d.size)
            {
                // A whole rewrite gets fresh storage, so the GPU need not wait.
                gl.BufferData(GL_ARRAY_BUFFER, d.size, buffer.Data(),
                              (d.usage & kUsageDynamic) ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            }
            else
            {
                // Sends only the changed bytes: a range of 64 to 128 writes 64 bytes at offset 64
                // and keeps the rest.
                gl.BufferSubData(GL_ARRAY_BUFFER, buffer.dirtyBegin, buffer.dirtyEnd - buffer.dirtyBegin,
                                 buffer.Data() + buffer.dirtyBegin);
            }
        }
        gl.BindBuffer(GL_ARRAY_BUFFER, 0);
        // This value stands for "unknown" in the binding caches. It makes the next ApplyAttributes
        // set its pointers again even if the stream has not changed.
        attribBuffer = 0xFFFFFFFF;
        buffer.dirtyBegin = buffer.dirtyEnd = 0;
        return;
    }
    case ResourceKind::Texture:
    {
        auto& texture = static_cast<Texture&>(resource);
        SurfaceDesc d = texture.GetLevelDesc(0);
        // Remembered before realized changes, since the steps below still need to know whether
        // storage has to be allocated.
        bool fresh = !texture.realized;
        if (fresh)
        {
            gl.GenTextures(1, &texture.object.name);
            texture.object.kind = ResourceKind::Texture;
            // Must be set before the first ColorFill below. That call reaches ColorName, which
            // calls Sync for an owner not yet realized, and would come back here without end.
            texture.realized = true;
        }
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, texture.object.name);
        // Unit 0 was bound without going through BindTextureUnit, so its cached name no longer
        // holds.
        boundTextures[0] = 0xFFFFFFFF;
        if (fresh)
        {
            // Only level 0 gets an image. GL's default range runs far higher, and a mipmapping
            // filter would then treat the texture as incomplete.
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, 0);
            gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        }
        GLsizei w = static_cast<GLsizei>(d.width), h = static_cast<GLsizei>(d.height);
        // A render target's pixels live on the GPU, so nothing is uploaded from the CPU copy, and
        // after creation there is nothing left to do.
        if (texture.IsRenderTarget())
        {
            if (fresh)
            {
                gl.TexImage2D(GL_TEXTURE_2D, 0, d.format == Format::X8R8G8B8 ? GL_RGB8 : GL_RGBA8, w, h, 0,
                              GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
                Ref<Surface> level = texture.GetSurfaceLevel(0);
                // Storage made from a null pointer has undefined contents. The fill makes them
                // known: opaque magenta when poison is on, which shows up reads of a target nobody
                // has drawn to, otherwise transparent black.
                ColorFill(*level, texture.Core()->poison ? 0xFFFF00FF : 0x00000000);
            }
            return;
        }
        if (!texture.dirty && !fresh)
        {
            return;
        }
        const std::vector<uint8_t>& data = texture.Shadow();
        TexFormat tf{};
        if (UploadFormat(d.format, tf))
        {
            if (fresh)
            {
                gl.TexImage2D(GL_TEXTURE_2D, 0, tf.internal, w, h, 0, tf.format, tf.type, data.data());
            }
            else
            {
                // The size and format are those of the first upload, so the existing storage is
                // written over instead of allocated again.
                gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, tf.format, tf.type, data.data());
            }
        }
        else if (FormatIsBlockCompressed(d.format) && s3tc)
        {
            // A block-compressed format that is neither DXT1 nor DXT3 is uploaded as DXT5.
            GLenum internal = d.format == Format::DXT1 ? kDxt1 : (d.format == Format::DXT3 ? kDxt3 : kDxt5);
            gl.CompressedTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, static_cast<GLsizei>(data.size()),
                                    data.data());
        }
        else
        {
            // Without S3TC in the driver, decode on the CPU.
            std::vector<uint32_t> argb;
            // The decoded pixels are 32-bit words with alpha on top, uploaded with the same BGRA
            // byte layout as A8R8G8B8.
            DecodeToArgb(d.format, d.width, d.height, data.data(), argb);
            gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, argb.data());
        }
        texture.dirty = false;
        return;
    }
    case ResourceKind::BackBuffer:
    {
        // A back buffer has no CPU copy to upload, so once it exists only its pixels on the GPU
        // count.
        if (resource.realized)
        {
            return;
        }
        auto& surface = static_cast<Surface&>(resource);
        SurfaceDesc d = surface.GetDesc();
        gl.GenTextures(1, &surface.object.name);
        surface.object.kind = ResourceKind::BackBuffer;
        gl.ActiveTexture(GL_TEXTURE0);
        gl.BindTexture(GL_TEXTURE_2D, surface.object.name);
        boundTextures[0] = 0xFFFFFFFF;
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Unsized RGBA with BGRA data: Mesa then stores the pixels as the
        // window does, so Present's blit is a copy instead of a drawn pass.
        // A format without alpha keeps alpha at 1 (OpaqueTarget), so
        // destination alpha still reads 1.
        gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(d.width),
                      static_cast<GLsizei>(d.height), 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        // Set before the fill for the same reason as with textures: ColorFill binds this surface
        // and would otherwise call Sync on it again.
        surface.realized = true;
        // Gives the new image defined contents, opaque black, before the first draw or Present.
        ColorFill(surface, 0xFF000000);
        return;
    }
    case ResourceKind::DepthStencil:
    {
        if (resource.realized)
        {
            return;
        }
        auto& surface = static_cast<Surface&>(resource);
        SurfaceDesc d = surface.GetDesc();
        gl.GenRenderbuffers(1, &surface.object.name);
        surface.object.kind = ResourceKind::DepthStencil;
        gl.BindRenderbuffer(GL_RENDERBUFFER, surface.object.name);
        // The storage is 24-bit depth with 8-bit stencil whatever format the surface names, so a
        // stencil clear has bits to write in each depth surface.
        gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, static_cast<GLsizei>(d.width),
                               static_cast<GLsizei>(d.height));
        gl.BindRenderbuffer(GL_RENDERBUFFER, 0);
        // A new surface's contents are undefined: its stencil may be taken
        // as 0 everywhere, and the first depth clear makes it so.
        evenStencil[surface.object.name] = 0;
        surface.realized = true;
        return;
    }
    }
}

// Deletes the cached framebuffers that use a given image. The map's key is a pair of colour
// texture and depth renderbuffer names, and the flag tells which half to compare, because textures
// and renderbuffers have separate name spaces and both may hold, say, a 5.
void GlBackend::Forget(GLuint name, bool renderbuffer)
{
    for (auto it = framebuffers.begin(); it != framebuffers.end();)
    {
        bool hit = renderbuffer ? it->first.second == name : it->first.first == name;
        if (hit)
        {
            if (boundFramebuffer == it->second)
            {
                // Deleting the bound framebuffer makes GL fall back to framebuffer 0, so the
                // cached binding is no longer true.
                boundFramebuffer = 0xFFFFFFFF;
            }
            gl.DeleteFramebuffers(1, &it->second);
            it = framebuffers.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

// Clears each cache entry that holds the name before it can matter again. GL may give a deleted
// name to a new object, and an old entry equal to it would make a needed bind look already done.
void GlBackend::Destroy(const BackendObject& object)
{
    switch (object.kind)
    {
    case ResourceKind::VertexBuffer:
    case ResourceKind::IndexBuffer:
        gl.DeleteBuffers(1, &object.name);
        if (attribBuffer == object.name)
        {
            attribBuffer = 0xFFFFFFFF;
        }
        if (boundElements == object.name)
        {
            boundElements = 0xFFFFFFFF;
        }
        break;
    case ResourceKind::Texture:
    case ResourceKind::BackBuffer:
        // The framebuffers go first, since one left in the map would be found again by a new
        // texture that got the same name.
        Forget(object.name, false);
        gl.DeleteTextures(1, &object.name);
        for (GLuint& t : boundTextures)
        {
            if (t == object.name)
            {
                t = 0xFFFFFFFF;
            }
        }
        break;
    case ResourceKind::DepthStencil:
        Forget(object.name, true);
        // A later renderbuffer with the same name must not inherit the stencil value recorded for
        // this one.
        evenStencil.erase(object.name);
        gl.DeleteRenderbuffers(1, &object.name);
        break;
    }
}

// The GL name is kept on the surface's owner, which is created here if needed. A null surface
// gives 0, meaning no colour attachment.
GLuint GlBackend::ColorName(Surface* surface)
{
    if (!surface)
    {
        return 0;
    }
    Resource* owner = surface->Owner();
    if (!owner->realized)
    {
        Sync(*owner);
    }
    return owner->object.name;
}

// Sync stores back buffers with an alpha channel even when their format has none. For those, the
// clears force alpha to 1 and ApplyState masks alpha writes, so the spare channel always reads as
// opaque.
bool GlBackend::OpaqueTarget(const Surface* surface)
{
    return surface != nullptr && surface->Kind() == ResourceKind::BackBuffer &&
           surface->GetDesc().format != Format::A8R8G8B8;
}

// Finds or builds the framebuffer for a colour and depth pair, and returns 0 when GL calls it
// incomplete. A new framebuffer is left bound, with boundFramebuffer updated to match.
GLuint GlBackend::FramebufferFor(Surface* color, Surface* depth)
{
    // Both names are settled before the lookup. Realizing a new target fills it, which enters this
    // method again and may add to the map and change the bound framebuffer.
    GLuint colorName = ColorName(color);
    GLuint depthName = 0;
    if (depth)
    {
        if (!depth->realized)
        {
            Sync(*depth);
        }
        depthName = depth->object.name;
    }
    auto key = std::make_pair(colorName, depthName);
    auto it = framebuffers.find(key);
    if (it != framebuffers.end())
    {
        return it->second;
    }
    GLuint fbo = 0;
    gl.GenFramebuffers(1, &fbo);
    gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
    boundFramebuffer = fbo;
    if (colorName)
    {
        gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colorName, 0);
    }
    if (depthName)
    {
        // One renderbuffer serves as both depth and stencil.
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthName);
    }
    GLenum status = gl.CheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
    {
        Log(2, "gfx: framebuffer incomplete (0x%x)", status);
        gl.DeleteFramebuffers(1, &fbo);
        // The failed framebuffer was bound when it was deleted, so the binding is unknown. The
        // failure is not stored, so a later bind of the same pair tries and logs again.
        boundFramebuffer = 0xFFFFFFFF;
        return 0;
    }
    framebuffers[key] = fbo;
    return fbo;
}

// Returns the depth surface that may really be attached. An 800x600 target with a 640x480 depth
// surface gets null and is drawn without depth; a depth surface without a colour target is kept.
Surface* GlBackend::AttachedDepth(Surface* color, Surface* depth)
{
    if (depth && color)
    {
        SurfaceDesc c = color->GetDesc(), d = depth->GetDesc();
        if (d.width < c.width || d.height < c.height)
        {
            // Direct3D needs the depth surface at least as large as the target.
            return nullptr;
        }
    }
    return depth;
}

// Callers skip their work on false. The comparison after FramebufferFor matters because a cached
// framebuffer is returned without being bound, while a new one is already bound.
bool GlBackend::BindTarget(Surface* color, Surface* depth)
{
    GLuint fbo = FramebufferFor(color, AttachedDepth(color, depth));
    if (!fbo)
    {
        return false;
    }
    if (boundFramebuffer != fbo)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, fbo);
        boundFramebuffer = fbo;
    }
    return true;
}

// Queued draws came before the clear and are issued first. The masks and the scissor are changed
// directly, so ApplyState has to set its state anew afterwards.
void GlBackend::Clear(const StateBlock& state, uint32_t flags, uint32_t argb, float z, uint32_t stencil)
{
    FlushBatch();
    if (!BindTarget(state.renderTarget.Get(), state.depthStencil.Get()))
    {
        return;
    }
    const Viewport& v = state.viewport;
    // Clear covers the viewport only, whatever the write masks say.
    gl.Enable(GL_SCISSOR_TEST);
    // The viewport's y is used unflipped because row 0 of the stored image is the top row, as in
    // Direct3D.
    gl.Scissor(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
               static_cast<GLsizei>(v.height));
    GLbitfield mask = 0;
    if (flags & kClearTarget)
    {
        float c[4];
        ArgbToFloats(OpaqueTarget(state.renderTarget.Get()) ? argb | 0xFF000000u : argb, c);
        // glClear obeys the write masks, so a mask left by an earlier draw would hold back
        // channels; the depth and stencil masks are opened below for the same reason.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        gl.ClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if ((flags & kClearZ) && state.depthStencil)
    {
        gl.DepthMask(GL_TRUE);
        gl.ClearDepth(z);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (Surface* depth = AttachedDepth(state.renderTarget.Get(), state.depthStencil.Get()))
    {
        // An explicit stencil clear only updates the record; the value itself is written further
        // down.
        if (flags & kClearStencil)
        {
            NoteStencilClear(*depth, v, stencil & 0xFF);
        }
        else if (trimClears && (flags & kClearZ))
        {
            // Depth alone in a buffer with stencil is a read and a write
            // of every pixel on llvmpipe; both together are a plain fill.
            auto even = evenStencil.find(depth->object.name);
            // An entry means that every stencil value in the buffer is already this one, so
            // clearing to it as well changes nothing that can be seen. ApplyState never turns the
            // stencil test on, so draws made through it keep the record true.
            if (even != evenStencil.end())
            {
                flags |= kClearStencil;
                stencil = even->second;
                ++clearsWhole;
            }
        }
    }
    if ((flags & kClearStencil) && state.depthStencil)
    {
        gl.StencilMask(0xFF);
        gl.ClearStencil(static_cast<GLint>(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // The mask is empty when the flags ask only for depth or stencil and no depth surface is set.
    if (mask)
    {
        gl.Clear(mask);
    }
    gl.Disable(GL_SCISSOR_TEST);
    stateValid = false;
}

// Keeps the record of depth buffers whose stencil holds one value everywhere. After a whole clear
// to 0 of a 640x480 buffer, clearing a 100x100 corner to 0 keeps the record, while clearing it to
// 1 removes it.
void GlBackend::NoteStencilClear(const Surface& depth, const Viewport& viewport, uint32_t value)
{
    const SurfaceDesc d = depth.GetDesc();
    // The viewport may be larger than the surface, as the scissor then still covers all of it.
    const bool whole =
        viewport.x == 0 && viewport.y == 0 && viewport.width >= d.width && viewport.height >= d.height;
    auto even = evenStencil.find(depth.object.name);
    if (whole)
    {
        evenStencil[depth.object.name] = static_cast<uint8_t>(value);
    }
    else if (even != evenStencil.end() && even->second != value)
    {
        evenStencil.erase(even);
    }
}

// Fills the whole surface, not just a viewport. Sync uses it to give new images their first
// contents, so the surface must already be marked as realized when it is called from there.
void GlBackend::ColorFill(Surface& surface, uint32_t argb)
{
    FlushBatch();
    if (!BindTarget(&surface, nullptr))
    {
        return;
    }
    float c[4];
    ArgbToFloats(OpaqueTarget(&surface) ? argb | 0xFF000000u : argb, c);
    gl.Disable(GL_SCISSOR_TEST);
    gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl.ClearColor(c[0], c[1], c[2], c[3]);
    gl.Clear(GL_COLOR_BUFFER_BIT);
    // The colour mask was opened without updating the applied states.
    stateValid = false;
}

// Returns a linked program the caller owns, or 0 with the reasons appended to errors. Both stages
// are compiled even if the first fails, so one attempt reports the faults of both.
GLuint GlBackend::LinkGenerated(const FfSource& source, std::string& errors)
{
    auto compile = [&](GLenum type, const std::string& text) -> GLuint
    {
        GLuint shader = gl.CreateShader(type);
        const char* src = text.c_str();
        gl.ShaderSource(shader, 1, &src, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char info[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof(info), nullptr, info);
            // The generated source goes with the message, since there is no file to look the
            // reported line up in.
            errors += std::string("generated shader failed to compile: ") + info + "\n" + text;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    GLuint vs = compile(GL_VERTEX_SHADER, source.vertex);
    GLuint fs = compile(GL_FRAGMENT_SHADER, source.fragment);
    if (!vs || !fs)
    {
        if (vs)
        {
            gl.DeleteShader(vs);
        }
        if (fs)
        {
            gl.DeleteShader(fs);
        }
        return 0;
    }
    GLuint id = gl.CreateProgram();
    gl.AttachShader(id, vs);
    gl.AttachShader(id, fs);
    gl.LinkProgram(id);
    // The shaders are still attached, so GL only marks them now and frees them when the program is
    // deleted.
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char info[2048] = {};
        gl.GetProgramInfoLog(id, sizeof(info), nullptr, info);
        errors += std::string("generated program failed to link: ") + info;
        gl.DeleteProgram(id);
        return 0;
    }
    return id;
}

// Finds or builds the fixed-function program for a key. A failed build is remembered too: the
// entry stays with id 0, so later draws get null at once, without compiling or logging again.
GlBackend::Program* GlBackend::ProgramFor(const FfKey& key)
{
    auto it = programs.find(key);
    if (it != programs.end())
    {
        return it->second.id ? &it->second : nullptr;
    }
    Program& p = programs[key];
    FfSource source = GenerateFfShader(key);
    std::string errors;
    const GLuint id = LinkGenerated(source, errors);
    if (!id)
    {
        Log(2, "gfx: %s", errors.c_str());
        return nullptr;
    }
    p.id = id;
    ++programsBuilt;
    // A uniform the compiler removed gets location -1, which the glUniform calls silently ignore.
    // That is why most uploads need no check.
    auto loc = [&](const char* name) { return gl.GetUniformLocation(id, name); };
    p.world = loc("u_world");
    p.view = loc("u_view");
    p.proj = loc("u_proj");
    p.normalMatrix = loc("u_normalMatrix");
    p.texMatrix = loc("u_texMatrix");
    p.clipPlane = loc("u_clipPlane");
    p.fixup = loc("u_fixup");
    p.tfactor = loc("u_tfactor");
    p.ambient = loc("u_ambient");
    p.alphaRef = loc("u_alphaRef");
    p.matDiffuse = loc("u_matDiffuse");
    p.matAmbient = loc("u_matAmbient");
    p.matSpecular = loc("u_matSpecular");
    p.matEmissive = loc("u_matEmissive");
    p.matPower = loc("u_matPower");
    p.lightDiffuse = loc("u_lightDiffuse");
    p.lightSpecular = loc("u_lightSpecular");
    p.lightAmbient = loc("u_lightAmbient");
    p.lightPosition = loc("u_lightPosition");
    p.lightDirection = loc("u_lightDirection");
    p.lightAtten = loc("u_lightAtten");
    p.lightSpot = loc("u_lightSpot");
    UseGenerated(id);
    return &p;
}

// Points each sampler u_tex0, u_tex1 and so on at the texture unit of the same number. Uniform
// values stay with the program, so once after linking is enough, but glUniform1i needs the program
// in use, and it is left so.
void GlBackend::UseGenerated(GLuint id)
{
    gl.UseProgram(id);
    currentProgram = id;
    for (uint32_t s = 0; s < kStageCount; ++s)
    {
        std::string name = "u_tex" + std::to_string(s);
        GLint l = gl.GetUniformLocation(id, name.c_str());
        if (l >= 0)
        {
            gl.Uniform1i(l, static_cast<GLint>(s));
        }
    }
}

// Sends the fixed-function values of a draw to the program, which must be in use. Each program
// remembers the serial it last received, because uniform values are kept per program: two programs
// drawn with the same serial both need the upload.
void GlBackend::UploadUniforms(Program& p, const DrawCall& draw)
{
    if (p.serial == draw.uniformSerial)
    {
        return;
    }
    p.serial = draw.uniformSerial;
    const StateBlock& s = *draw.state;
    // The matrices are stored by rows for row vectors. GL reads the same sixteen numbers as
    // columns, which is already the transpose that column vectors need, so no transpose is asked
    // for.
    gl.UniformMatrix4fv(p.world, 1, GL_FALSE, &s.world[0].m[0][0]);
    gl.UniformMatrix4fv(p.view, 1, GL_FALSE, &s.view.m[0][0]);
    gl.UniformMatrix4fv(p.proj, 1, GL_FALSE, &s.projection.m[0][0]);
    if (p.texMatrix >= 0)
    {
        gl.UniformMatrix4fv(p.texMatrix, kStageCount, GL_FALSE, &s.texture[0].m[0][0]);
    }
    const ClipPlaneUniforms planes(s);
    gl.Uniform4fv(p.clipPlane, 6, &planes.planes[0][0]);
    // Clip space is 2 wide across the viewport, so 1 / width is half a pixel: 0.00125 for a width
    // of 800. The lower bound of 1 avoids dividing by zero for an empty viewport.
    gl.Uniform2f(p.fixup, 1.0f / static_cast<float>(std::max(s.viewport.width, 1u)),
                 1.0f / static_cast<float>(std::max(s.viewport.height, 1u)));
    float c[4];
    ArgbToFloats(s.renderStates[static_cast<uint32_t>(RS::TextureFactor)], c);
    gl.Uniform4fv(p.tfactor, 1, c);
    // The reference stays on the 0 to 255 scale and is not divided down to 1.
    gl.Uniform1f(p.alphaRef, static_cast<float>(s.renderStates[static_cast<uint32_t>(RS::AlphaRef)] & 0xFF));
    // Lighting is part of the key, so a program built without it has no use for the values below.
    if (!draw.key.lighting)
    {
        return;
    }
    ArgbToFloats(s.renderStates[static_cast<uint32_t>(RS::Ambient)], c);
    gl.Uniform4fv(p.ambient, 1, c);
    Matrix worldView = Multiply(s.world[0], s.view);
    Matrix inverse;
    // The identity is used when the world-view matrix cannot be inverted, for example when a scale
    // is zero.
    float normal[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    if (Invert(worldView, inverse))
    {
        // Row-major inverse transpose; GL reads it transposed, which is the
        // column-vector form of the same map.
        for (int i = 0; i < 3; ++i)
        {
            for (int j = 0; j < 3; ++j)
            {
                normal[i * 3 + j] = inverse.m[j][i];
            }
        }
    }
    gl.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, normal);
    // Each colour is read as four floats in a row starting at r, so the members must stay r, g, b,
    // a without gaps.
    gl.Uniform4fv(p.matDiffuse, 1, &s.material.diffuse.r);
    gl.Uniform4fv(p.matAmbient, 1, &s.material.ambient.r);
    gl.Uniform4fv(p.matSpecular, 1, &s.material.specular.r);
    gl.Uniform4fv(p.matEmissive, 1, &s.material.emissive.r);
    gl.Uniform1f(p.matPower, s.material.power);
    if (!draw.key.lightCount)
    {
        return;
    }
    // The arrays hold eight lights, so the key's lightCount must not exceed eight.
    float diffuse[8][4] = {}, specular[8][4] = {}, ambient[8][4] = {}, position[8][3] = {},
          direction[8][3] = {};
    float atten[8][4] = {}, spot[8][3] = {};
    uint32_t n = 0;
    // Packs the enabled lights together: with only slots 0 and 3 enabled, they become shader
    // lights 0 and 1. The shader's index is therefore not the slot number.
    for (uint32_t i = 0; i < StateBlock::kLightSlots && n < draw.key.lightCount; ++i)
    {
        if (!s.lightEnabled[i])
        {
            continue;
        }
        const Light& l = s.lights[i];
        std::memcpy(diffuse[n], &l.diffuse.r, sizeof(float) * 4);
        std::memcpy(specular[n], &l.specular.r, sizeof(float) * 4);
        std::memcpy(ambient[n], &l.ambient.r, sizeof(float) * 4);
        const auto& v = s.view.m;
        for (int k = 0; k < 3; ++k)
        {
            // Moves the light into view space, where the normals are too. The position also takes
            // the translation in the matrix's fourth row; the direction below must not.
            position[n][k] =
                l.position.x * v[0][k] + l.position.y * v[1][k] + l.position.z * v[2][k] + v[3][k];
            direction[n][k] = l.direction.x * v[0][k] + l.direction.y * v[1][k] + l.direction.z * v[2][k];
        }
        float len = std::sqrt(direction[n][0] * direction[n][0] + direction[n][1] * direction[n][1] +
                              direction[n][2] * direction[n][2]);
        // A zero direction, as a point light may have, stays zero instead of being divided by its
        // length.
        if (len > 0)
        {
            for (float& d : direction[n])
            {
                d /= len;
            }
        }
        atten[n][0] = l.attenuation0;
        atten[n][1] = l.attenuation1;
        atten[n][2] = l.attenuation2;
        atten[n][3] = l.range;
        // Theta and phi are full cone angles, so half of each is the angle from the axis. The
        // shader can compare these cosines with a dot product directly: a phi of 90 degrees gives
        // cos 45, about 0.707.
        spot[n][0] = std::cos(l.theta * 0.5f);
        spot[n][1] = std::cos(l.phi * 0.5f);
        spot[n][2] = l.falloff;
        ++n;
    }
    GLsizei count = static_cast<GLsizei>(n);
    gl.Uniform4fv(p.lightDiffuse, count, &diffuse[0][0]);
    gl.Uniform4fv(p.lightSpecular, count, &specular[0][0]);
    gl.Uniform4fv(p.lightAmbient, count, &ambient[0][0]);
    gl.Uniform3fv(p.lightPosition, count, &position[0][0]);
    gl.Uniform3fv(p.lightDirection, count, &direction[0][0]);
    gl.Uniform4fv(p.lightAtten, count, &atten[0][0]);
    gl.Uniform3fv(p.lightSpot, count, &spot[0][0]);
}

// Updates one unit's sampler object if the values it depends on have changed. Until samplerValid
// is set the stored key means nothing, so the first call always writes.
void GlBackend::ApplySampler(uint32_t unit, const uint32_t* ss)
{
    SamplerKey k;
    k.addressU = ss[static_cast<uint32_t>(SAMP::AddressU)];
    k.addressV = ss[static_cast<uint32_t>(SAMP::AddressV)];
    k.mag = ss[static_cast<uint32_t>(SAMP::MagFilter)];
    k.min = ss[static_cast<uint32_t>(SAMP::MinFilter)];
    k.anisotropy = ss[static_cast<uint32_t>(SAMP::MaxAnisotropy)];
    k.border = ss[static_cast<uint32_t>(SAMP::BorderColor)];
    if (samplerValid[unit] && samplerKeys[unit] == k)
    {
        return;
    }
    samplerKeys[unit] = k;
    samplerValid[unit] = true;
    GLuint s = samplers[unit];
    // Values above linear, such as anisotropic, also filter linearly. No mipmap filter is chosen,
    // as textures have one level only.
    auto filter = [](uint32_t f) { return f >= kFilterLinear ? GL_LINEAR : GL_NEAREST; };
    gl.SamplerParameteri(s, GL_TEXTURE_MIN_FILTER, filter(k.min));
    gl.SamplerParameteri(s, GL_TEXTURE_MAG_FILTER, filter(k.mag));
    gl.SamplerParameteri(s, GL_TEXTURE_WRAP_S, static_cast<GLint>(Address(k.addressU)));
    gl.SamplerParameteri(s, GL_TEXTURE_WRAP_T, static_cast<GLint>(Address(k.addressV)));
    // The border colour counts only with border addressing. It is part of the key, so a change to
    // it alone still leads here.
    if (k.addressU == kAddressBorder || k.addressV == kAddressBorder)
    {
        float c[4];
        ArgbToFloats(k.border, c);
        gl.SamplerParameterfv(s, GL_TEXTURE_BORDER_COLOR, c);
    }
    if (anisotropic)
    {
        bool aniso = k.min == kFilterAnisotropic || k.mag == kFilterAnisotropic;
        // A value of 1 turns anisotropy off, which is needed when the unit used it before.
        gl.SamplerParameterf(s, kMaxAnisotropy,
                             aniso ? static_cast<float>(std::max(k.anisotropy, 1u)) : 1.0f);
    }
}

// Brings GL from the last applied state to this one, one group of render states at a time. A true
// unblended turns blending off even if the state enables it.
void GlBackend::ApplyState(const StateBlock& s, bool unblended)
{
    const uint32_t* rs = s.renderStates;
    // Tells whether a group of states differs from what GL has, and records the new values in the
    // same step. With stateValid false it reports a change every time. Each group must be asked
    // once per call, since a second question would find nothing new.
    auto changed = [&](std::initializer_list<RS> states)
    {
        bool any = !stateValid;
        for (RS st : states)
        {
            auto i = static_cast<uint32_t>(st);
            if (applied[i] != rs[i])
            {
                any = true;
            }
        }
        for (RS st : states)
        {
            applied[static_cast<uint32_t>(st)] = rs[static_cast<uint32_t>(st)];
        }
        return any;
    };
    auto get = [&](RS st) { return rs[static_cast<uint32_t>(st)]; };
    const bool blendChanged =
        changed({RS::AlphaBlendEnable, RS::SrcBlend, RS::DestBlend, RS::BlendOp, RS::SeparateAlphaBlendEnable,
                 RS::SrcBlendAlpha, RS::DestBlendAlpha, RS::BlendOpAlpha, RS::BlendFactor});
    if (blendChanged || unblended != appliedUnblended)
    {
        appliedUnblended = unblended;
        if (get(RS::AlphaBlendEnable) && !unblended)
        {
            gl.Enable(GL_BLEND);
        }
        else
        {
            gl.Disable(GL_BLEND);
        }
        auto factors = [&](uint32_t src, uint32_t dst, GLenum& gs, GLenum& gd)
        {
            // These two source values set both factors, and the destination state is ignored.
            if (src == kBlendBothSrcAlpha)
            {
                gs = GL_SRC_ALPHA;
                gd = GL_ONE_MINUS_SRC_ALPHA;
            }
            else if (src == kBlendBothInvSrcAlpha)
            {
                gs = GL_ONE_MINUS_SRC_ALPHA;
                gd = GL_SRC_ALPHA;
            }
            else
            {
                gs = BlendFactor(src);
                gd = BlendFactor(dst);
            }
        };
        GLenum cs, cd, as, ad;
        factors(get(RS::SrcBlend), get(RS::DestBlend), cs, cd);
        GLenum colorEq = BlendEquation(get(RS::BlendOp)), alphaEq = colorEq;
        if (get(RS::SeparateAlphaBlendEnable))
        {
            // Alpha has its own factors and equation only when this state is on; otherwise it
            // follows the colour ones.
            factors(get(RS::SrcBlendAlpha), get(RS::DestBlendAlpha), as, ad);
            alphaEq = BlendEquation(get(RS::BlendOpAlpha));
        }
        else
        {
            as = cs;
            ad = cd;
        }
        gl.BlendFuncSeparate(cs, cd, as, ad);
        gl.BlendEquationSeparate(colorEq, alphaEq);
        float c[4];
        ArgbToFloats(get(RS::BlendFactor), c);
        gl.BlendColor(c[0], c[1], c[2], c[3]);
    }
    bool hasDepth = s.depthStencil.Get() != nullptr;
    uint32_t depthKey = hasDepth ? 1 : 0;
    // Slot 0 of applied holds whether a depth surface was set, not a render state. The call to
    // changed stands first because a true left side of the || would otherwise skip it, and its
    // values would go unrecorded.
    if (changed({RS::ZEnable, RS::ZWriteEnable, RS::ZFunc}) || applied[0] != depthKey)
    {
        applied[0] = depthKey;
        if (get(RS::ZEnable) && hasDepth)
        {
            gl.Enable(GL_DEPTH_TEST);
            gl.DepthFunc(CompareFunc(get(RS::ZFunc)));
        }
        else
        {
            gl.Disable(GL_DEPTH_TEST);
        }
        gl.DepthMask(get(RS::ZWriteEnable) ? GL_TRUE : GL_FALSE);
    }
    if (changed({RS::CullMode}))
    {
        // The vertical flip into top-row-first storage reverses the winding.
        uint32_t cull = get(RS::CullMode);
        if (cull == kCullNone)
        {
            gl.Disable(GL_CULL_FACE);
        }
        else
        {
            // Back faces are the ones removed in both modes, and only the winding that counts as
            // front is switched.
            gl.Enable(GL_CULL_FACE);
            gl.CullFace(GL_BACK);
            gl.FrontFace(cull == kCullCw ? GL_CW : GL_CCW);
        }
    }
    const bool opaqueTarget = OpaqueTarget(s.renderTarget.Get());
    if (changed({RS::ColorWriteEnable}) || appliedOpaqueTarget != opaqueTarget)
    {
        appliedOpaqueTarget = opaqueTarget;
        // Bits 1, 2, 4 and 8 are red, green, blue and alpha. On an opaque target a mask of 15
        // becomes 7, which keeps the alpha of 1 written by the clears.
        uint32_t m = get(RS::ColorWriteEnable) & (opaqueTarget ? 7u : 15u);
        gl.ColorMask((m & 1) ? GL_TRUE : GL_FALSE, (m & 2) ? GL_TRUE : GL_FALSE, (m & 4) ? GL_TRUE : GL_FALSE,
                     (m & 8) ? GL_TRUE : GL_FALSE);
    }
    if (changed({RS::ClipPlaneEnable, RS::Clipping}))
    {
        // With clipping off no plane is used. Otherwise bit i turns on clip distance i, so a mask
        // of 5 enables planes 0 and 2.
        uint32_t mask = get(RS::Clipping) ? get(RS::ClipPlaneEnable) : 0;
        for (uint32_t i = 0; i < 6; ++i)
        {
            if (mask & (1u << i))
            {
                gl.Enable(GL_CLIP_DISTANCE0 + i);
            }
            else
            {
                gl.Disable(GL_CLIP_DISTANCE0 + i);
            }
        }
    }
    if (!stateValid || !viewportValid || !(appliedViewport == s.viewport))
    {
        const Viewport& v = s.viewport;
        gl.Viewport(static_cast<GLint>(v.x), static_cast<GLint>(v.y), static_cast<GLsizei>(v.width),
                    static_cast<GLsizei>(v.height));
        gl.DepthRange(v.minZ, v.maxZ);
        appliedViewport = v;
        viewportValid = true;
    }
    // Set last because the checks above, the viewport's included, still need to see the old value.
    stateValid = true;
}

// Points the vertex array at the state's stream. The pointers depend on buffer, layout, offset and
// stride alone, so nothing is done while these four stay the same. The stream must be set and
// already realized, as it is not synced here.
void GlBackend::ApplyAttributes(const StateBlock& s)
{
    GLuint name = s.stream->object.name;
    if (name == attribBuffer && s.layout == attribLayout && s.streamOffset == attribOffset &&
        s.streamStride == attribStride)
    {
        return;
    }
    attribBuffer = name;
    attribLayout = s.layout;
    attribOffset = s.streamOffset;
    attribStride = s.streamStride;
    gl.BindBuffer(GL_ARRAY_BUFFER, name);
    uint32_t enabled = 0;
    for (const VertexAttribute& a : s.layout->Attributes())
    {
        GLint size;
        GLenum type;
        GLboolean normalized;
        AttribFormat(a.type, size, type, normalized);
        // With a buffer bound, the pointer argument is a byte offset into it: a stream offset of
        // 32 and an attribute offset of 12 give 44. GL records the buffer with each pointer, so it
        // can be unbound at the end.
        gl.VertexAttribPointer(
            a.location, size, type, normalized, static_cast<GLsizei>(s.streamStride),
            reinterpret_cast<const void*>(static_cast<uintptr_t>(s.streamOffset + a.offset)));
        enabled |= 1u << a.location;
    }
    for (uint32_t loc = 0; loc < kLocationCount; ++loc)
    {
        uint32_t bit = 1u << loc;
        // Switches only the arrays that differ from the last draw. If locations 0 and 2 were on
        // and 0 and 1 are wanted, 1 is enabled and 2 disabled.
        if ((enabled & bit) && !(attribEnabled & bit))
        {
            gl.EnableVertexAttribArray(loc);
        }
        else if (!(enabled & bit) && (attribEnabled & bit))
        {
            gl.DisableVertexAttribArray(loc);
        }
    }
    attribEnabled = enabled;
    // A missing colour is opaque white, a missing specular black.
    gl.VertexAttrib4f(kLocColor0, 1, 1, 1, 1);
    gl.VertexAttrib4f(kLocColor1, 0, 0, 0, 0);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

// The batch buffer holds the copied vertices as the layout describes them,
// then one draw index per vertex.
void GlBackend::ApplyBatchAttributes(const VertexLayout& layout, uint32_t stride, uintptr_t indexOffset)
{
    gl.BindBuffer(GL_ARRAY_BUFFER, batchBuffer);
    uint32_t enabled = 1u << kLocBatchIndex;
    for (const VertexAttribute& a : layout.Attributes())
    {
        // This location carries the draw index in a batch, so an attribute of the layout placed
        // there is left out.
        if (a.location == kLocBatchIndex)
        {
            continue;
        }
        GLint size;
        GLenum type;
        GLboolean normalized;
        AttribFormat(a.type, size, type, normalized);
        gl.VertexAttribPointer(a.location, size, type, normalized, static_cast<GLsizei>(stride),
                               reinterpret_cast<const void*>(static_cast<uintptr_t>(a.offset)));
        enabled |= 1u << a.location;
    }
    // The indices are floats packed one after another, starting at indexOffset, behind the
    // vertices in the same buffer.
    gl.VertexAttribPointer(kLocBatchIndex, 1, GL_FLOAT, GL_FALSE, sizeof(float),
                           reinterpret_cast<const void*>(indexOffset));
    for (uint32_t loc = 0; loc < kLocationCount; ++loc)
    {
        const uint32_t bit = 1u << loc;
        if ((enabled & bit) && !(attribEnabled & bit))
        {
            gl.EnableVertexAttribArray(loc);
        }
        else if (!(enabled & bit) && (attribEnabled & bit))
        {
            gl.DisableVertexAttribArray(loc);
        }
    }
    attribEnabled = enabled;
    // The next draw of its own sets its pointers again.
    attribBuffer = 0xFFFFFFFF;
    attribLayout.Reset();
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
}

namespace
{

// Packs a program variant into one number: clip count in bits 0 to 2, alpha function in 3 to 6,
// the batch flag in 7 and the effect's id above. Id 5 with 6 planes, function 8 and batching gives
// 0x5C6.
uint64_t UserProgramKey(uint64_t id, uint8_t clipCount, uint8_t alphaFunc, bool batched = false)
{
    return (id << 8) | (batched ? 0x80u : 0u) | (static_cast<uint64_t>(alphaFunc & 0xF) << 3) |
           (clipCount & 7u);
}

// A stage's text with the variant's defines after its version line.
std::string WithDefines(const std::string& text, const std::string& defines)
{
    if (defines.empty())
    {
        return text;
    }
    // GLSL wants #version before anything else but comments and blanks, so the defines go after
    // the first line. Text without a line break is returned unchanged.
    const size_t line = text.find('\n');
    if (line == std::string::npos)
    {
        return text;
    }
    return text.substr(0, line + 1) + defines + text.substr(line + 1);
}

} // namespace

// Finds or builds one variant of an effect's program. The clip count, alpha function and batch
// flag each lead to different shader text, so each combination has its own entry.
GlBackend::UserGlProgram* GlBackend::UserProgramFor(const UserProgram& source, uint8_t clipCount,
                                                    uint8_t alphaFunc, bool batched)
{
    const uint64_t key = UserProgramKey(source.id, clipCount, alphaFunc, batched);
    auto it = userPrograms.find(key);
    if (it != userPrograms.end())
    {
        return it->second.id ? &it->second : nullptr;
    }
    // Programs of effects that are gone go before a new one is made.
    for (auto old = userPrograms.begin(); old != userPrograms.end();)
    {
        if (old->second.alive.expired())
        {
            // GL may reuse the deleted name for the program built next, and an old match would
            // skip its glUseProgram.
            if (old->second.id == currentProgram)
            {
                currentProgram = 0;
            }
            gl.DeleteProgram(old->second.id);
            old = userPrograms.erase(old);
        }
        else
        {
            ++old;
        }
    }
    // The entry is made before compiling, so a failure stays on record with id 0 and its message.
    // Later calls then return null without trying again.
    UserGlProgram& p = userPrograms[key];
    p.alive = source.alive;
    // The full plane count and alpha function 0 add no define and leave the source as written. A
    // clip count of 2 adds "#define FX_CLIP_COUNT 2".
    const std::string vertexDefines = clipCount == kClipPlaneCount
                                          ? std::string()
                                          : "#define FX_CLIP_COUNT " + std::to_string(clipCount) + "\n";
    const std::string fragmentDefines =
        alphaFunc == 0 ? std::string() : "#define FX_ALPHA_FUNC " + std::to_string(alphaFunc) + "\n";
    auto compile = [&](GLenum type, const std::string& text, const char* stage) -> GLuint
    {
        GLuint shader = gl.CreateShader(type);
        const char* src = text.c_str();
        gl.ShaderSource(shader, 1, &src, nullptr);
        gl.CompileShader(shader);
        GLint ok = 0;
        gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (!ok)
        {
            char info[2048] = {};
            gl.GetShaderInfoLog(shader, sizeof(info), nullptr, info);
            p.errors += "effect " + source.label + ", " + stage + " stage failed to compile: " + info;
            gl.DeleteShader(shader);
            return 0;
        }
        return shader;
    };
    std::string vertexText = WithDefines(source.vertexSource, vertexDefines);
    std::string fragmentText = WithDefines(source.fragmentSource, fragmentDefines);
    if (batched)
    {
        // A batch needs room for at least two draws. An effect that cannot offer that is
        // remembered as failed in this variant only, and its unbatched variants are not affected.
        p.batchCapacity = EffectBatchCapacity(source);
        if (p.batchCapacity < 2 || !MakeEffectBatchVariant(vertexText, fragmentText, source, p.batchCapacity))
        {
            p.errors = "effect " + source.label + " has no batch form";
            return nullptr;
        }
    }
    GLuint vs = compile(GL_VERTEX_SHADER, vertexText, "vertex");
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentText, "fragment");
    if (!vs || !fs)
    {
        if (vs)
        {
            gl.DeleteShader(vs);
        }
        if (fs)
        {
            gl.DeleteShader(fs);
        }
        return nullptr;
    }
    GLuint id = gl.CreateProgram();
    gl.AttachShader(id, vs);
    gl.AttachShader(id, fs);
    gl.LinkProgram(id);
    gl.DeleteShader(vs);
    gl.DeleteShader(fs);
    GLint linked = 0;
    gl.GetProgramiv(id, GL_LINK_STATUS, &linked);
    if (!linked)
    {
        char info[2048] = {};
        gl.GetProgramInfoLog(id, sizeof(info), nullptr, info);
        p.errors = "effect " + source.label + " failed to link: " + info;
        gl.DeleteProgram(id);
        return nullptr;
    }
    p.id = id;
    ++programsBuilt;
    for (const ProgramUniform& u : source.uniforms)
    {
        // In a batch program a per-draw uniform has a different name, with a suffix. Locations are
        // added in the order of source.uniforms, even when they are -1, because PrepareUserProgram
        // looks them up by the same index.
        const std::string name = batched && PerDrawUniform(u) ? u.name + kBatchSuffix : u.name;
        p.locations.push_back(gl.GetUniformLocation(id, name.c_str()));
    }
    p.clipPlane = gl.GetUniformLocation(id, "u_fxClip");
    p.fixup = gl.GetUniformLocation(id, "u_fxFixup");
    p.alphaFunc = gl.GetUniformLocation(id, kFxAlphaFunc);
    p.alphaRef = gl.GetUniformLocation(id, kFxAlphaRef);
    // The sampler units below are set on the program in use, so it has to be bound first. They
    // keep their values for its whole life.
    gl.UseProgram(id);
    currentProgram = id;
    for (const auto& [name, unit] : source.samplers)
    {
        GLint l = gl.GetUniformLocation(id, name.c_str());
        if (l >= 0)
        {
            gl.Uniform1i(l, static_cast<GLint>(unit));
        }
    }
    return &p;
}

// Builds an effect's programs ahead of its first draw, so that errors surface here. Only the
// general variant decides the result; a failure of the extra ones is left for UserProgramFor to
// remember.
bool GlBackend::BuildUserProgram(const UserProgram& program, bool plainToo, std::string& errors)
{
    if (UserProgramFor(program) != nullptr)
    {
        // The plain variant is the general one with code left out.
        if (plainToo)
        {
            // Plain means no clip planes and an alpha test that always passes.
            UserProgramFor(program, 0, kCmpAlways);
            // And its batch form, which those draws use when batching.
            if (batching)
            {
                UserProgramFor(program, 0, kCmpAlways, true);
            }
        }
        return true;
    }
    // Fetches the entry the failed build left behind, so this key must match the one
    // UserProgramFor makes from its default arguments. Marking it reported keeps a later draw from
    // logging the same message, as the caller now has it.
    UserGlProgram& failed = userPrograms[UserProgramKey(program.id, kClipPlaneCount, 0)];
    failed.reported = true;
    errors = failed.errors;
    return false;
}

// The sampler is checked even when the texture is already bound, because sampler states can change
// on their own. The texture must be realized first, or its name is not yet valid.
void GlBackend::BindTextureUnit(uint32_t unit, Texture& texture, const uint32_t* samplerStates)
{
    if (boundTextures[unit] != texture.object.name)
    {
        gl.ActiveTexture(GL_TEXTURE0 + unit);
        gl.BindTexture(GL_TEXTURE_2D, texture.object.name);
        boundTextures[unit] = texture.object.name;
    }
    ApplySampler(unit, samplerStates);
}

// The part every draw shares once its program and textures are bound.
void GlBackend::IssueDraw(const DrawCall& draw)
{
    const StateBlock& s = *draw.state;
    ApplyState(s, draw.unblended);
    ApplyAttributes(s);
    GLenum mode = PrimMode(draw.prim);
    if (draw.indexed)
    {
        // The element buffer binding belongs to the vertex array, so it survives draws and is
        // changed only when another index buffer comes. Like the stream, it must have been
        // realized before the draw.
        if (boundElements != s.indices->object.name)
        {
            gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, s.indices->object.name);
            boundElements = s.indices->object.name;
        }
        // Indices are 16 bits wide, so the byte offset is twice the first index: 30 gives 60. For
        // indexed draws vertexCount is the number of indices, and baseVertex is added to each one.
        gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(draw.vertexCount), GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(static_cast<uintptr_t>(draw.startIndex) * 2),
                                  draw.baseVertex);
    }
    else
    {
        gl.DrawArrays(mode, static_cast<GLint>(draw.startVertex), static_cast<GLsizei>(draw.vertexCount));
    }
}

void GlBackend::DrawUserProgram(const DrawCall& draw)
{
    if (PrepareUserProgram(draw, nullptr))
    {
        IssueDraw(draw);
    }
}

// Gets an effect's program ready with its uniforms and textures, for one draw or, when batch is
// given, for a whole batch. False means there is nothing to draw with.
bool GlBackend::PrepareUserProgram(const DrawCall& draw, const DrawQueue* batch)
{
    const StateBlock& s = *draw.state;
    const UserProgram& source = *draw.userProgram;
    UserGlProgram* program = UserProgramFor(source, draw.key.clipCount, draw.fxAlphaFunc, batch != nullptr);
    if (!program && batch != nullptr)
    {
        return false; // checked when the draw was queued
    }
    if (!program)
    {
        // Said once; a program built when its effect loaded was reported there.
        UserGlProgram& failed = userPrograms[UserProgramKey(source.id, draw.key.clipCount, draw.fxAlphaFunc)];
        if (!failed.reported)
        {
            failed.reported = true;
            Log(2, "gfx: %s", failed.errors.c_str());
        }
        return false;
    }
    if (currentProgram != program->id)
    {
        gl.UseProgram(program->id);
        currentProgram = program->id;
    }
    // Every value at every draw: the effect may have changed any of them. A
    // batch has each per-draw value for every draw it holds.
    for (size_t i = 0; i < source.uniforms.size(); ++i)
    {
        const ProgramUniform& u = source.uniforms[i];
        const GLint l = program->locations[i];
        // A batch supplies the values gathered from its draws; a single draw reads the effect's
        // current ones.
        const float* values = batch != nullptr ? batch->EffectValues(i) : u.values;
        if (l < 0 || values == nullptr || u.count == 0)
        {
            continue;
        }
        // In a batch a per-draw uniform is an array with one element for each draw, so twelve
        // draws send twelve elements. Shared uniforms keep their own count.
        const GLsizei n =
            static_cast<GLsizei>(batch != nullptr && PerDrawUniform(u) ? batch->Draws() : u.count);
        if (u.integer)
        {
            std::vector<GLint> ints(u.count);
            for (uint32_t k = 0; k < u.count; ++k)
            {
                // Values are kept as floats, with u.components of them per element, and an integer
                // uniform uses the first of each. With four components, element 2 is read from
                // values[8].
                ints[k] = static_cast<GLint>(values[k * u.components]);
            }
            gl.Uniform1iv(l, n, ints.data());
            continue;
        }
        switch (u.components)
        {
        case 1:
            gl.Uniform1fv(l, n, values);
            break;
        case 2:
            gl.Uniform2fv(l, n, values);
            break;
        case 3:
            gl.Uniform3fv(l, n, values);
            break;
        case 16:
            gl.UniformMatrix4fv(l, n, GL_FALSE, values);
            break;
        default:
            gl.Uniform4fv(l, n, values);
            break;
        }
    }
    // A variant without clip planes or an alpha test may lack these uniforms, and the check also
    // saves working out the planes.
    if (program->clipPlane >= 0)
    {
        const ClipPlaneUniforms planes(s);
        gl.Uniform4fv(program->clipPlane, 6, &planes.planes[0][0]);
    }
    if (program->fixup >= 0)
    {
        gl.Uniform2f(program->fixup, 1.0f / static_cast<float>(std::max(s.viewport.width, 1u)),
                     1.0f / static_cast<float>(std::max(s.viewport.height, 1u)));
    }
    // The alpha test follows the shader's output, as for fixed function.
    if (program->alphaFunc >= 0)
    {
        const bool test = s.renderStates[static_cast<uint32_t>(RS::AlphaTestEnable)] != 0;
        gl.Uniform1i(
            program->alphaFunc,
            static_cast<GLint>(test ? s.renderStates[static_cast<uint32_t>(RS::AlphaFunc)] : kCmpAlways));
    }
    if (program->alphaRef >= 0)
    {
        gl.Uniform1f(program->alphaRef,
                     static_cast<float>(s.renderStates[static_cast<uint32_t>(RS::AlphaRef)] & 0xFF));
    }
    // A missing colour is opaque white, as for fixed function.
    gl.VertexAttrib4f(kLocColor0, 1, 1, 1, 1);
    // ApplyBatchAttributes does not set these defaults, so they are set here for both paths.
    gl.VertexAttrib4f(kLocColor1, 0, 0, 0, 0);
    for (const auto& [name, unit] : source.samplers)
    {
        // A sampler on a unit beyond the stage count, or on a unit with no texture, is passed
        // over.
        Texture* t = unit < kStageCount ? s.textures[unit].Get() : nullptr;
        if (t == nullptr)
        {
            continue;
        }
        // Only a texture never used before is created here. Changes to an existing one must have
        // been synced before the draw.
        if (!t->realized)
        {
            Sync(*t);
        }
        BindTextureUnit(unit, *t, s.samplerStates[unit]);
    }
    return true;
}

// A draw the queue accepts is issued later by a flush. Any other goes on at once: the target is
// bound first, because realizing a new one clears it and disturbs bindings and state that the
// later steps set.
void GlBackend::Draw(const DrawCall& draw)
{
    if (batching && QueueDraw(draw))
    {
        return;
    }
    const StateBlock& s = *draw.state;
    if (!BindTarget(s.renderTarget.Get(), s.depthStencil.Get()))
    {
        return;
    }
    if (draw.userProgram != nullptr)
    {
        DrawUserProgram(draw);
        return;
    }
    Program* program = ProgramFor(draw.key);
    if (!program)
    {
        return;
    }
    if (currentProgram != program->id)
    {
        gl.UseProgram(program->id);
        currentProgram = program->id;
    }
    // Needs the program in use, which holds here whether it was just built or found in the cache.
    UploadUniforms(*program, draw);
    BindStageTextures(draw);
    IssueDraw(draw);
}

// A stage marked as textured in the key must have a texture set, since the pointer is used without
// a check. Stages that are not textured keep whatever their unit had.
void GlBackend::BindStageTextures(const DrawCall& draw)
{
    const StateBlock& s = *draw.state;
    for (uint32_t unit = 0; unit < draw.key.stageCount; ++unit)
    {
        if (!draw.key.stages[unit].textured)
        {
            continue;
        }
        Texture* t = s.textures[unit].Get();
        if (!t->realized)
        {
            Sync(*t);
        }
#ifndef NDEBUG
        if (s.renderTarget && s.renderTarget->Owner() == t)
        {
            // Shared by all backends and exchanged atomically, so the message appears once in a
            // run.
            static std::atomic<bool> said{false};
            if (!said.exchange(true))
            {
                Log(1, "gfx: a texture is sampled while it is the render target");
            }
        }
#endif
        BindTextureUnit(unit, *t, s.samplerStates[unit]);
    }
}

// Issues the queued draws, copies the back buffer to the window and swaps.
void GlBackend::Present(Surface& backBuffer)
{
    FlushBatch();
    if (!BindTarget(&backBuffer, nullptr))
    {
        return;
    }
    SurfaceDesc d = backBuffer.GetDesc();
    int w = 0, h = 0;
    context.DrawableSize(w, h);
    // BindTarget bound the back buffer for both reading and drawing. Only the drawing side moves
    // to the window, so the blit still reads from the back buffer.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    // Equal sizes allow an exact copy; otherwise the picture is scaled with linear filtering. The
    // blit's target runs from h down to 0, so in a window 600 high the stored row 0 lands in row
    // 599, the top.
    bool same = static_cast<uint32_t>(w) == d.width && static_cast<uint32_t>(h) == d.height;
    // Rows are stored top first; the window's row 0 is the bottom.
    gl.BlitFramebuffer(0, 0, static_cast<GLint>(d.width), static_cast<GLint>(d.height), 0, h, w, 0,
                       GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    // Reading and drawing now use different framebuffers, which a single cached name cannot
    // express.
    boundFramebuffer = 0xFFFFFFFF;
    context.SwapBuffers();
}

// Returns a surface's pixels as 0xAARRGGBB words, top row first. Queued draws are issued
// beforehand so that their pixels are included.
Result GlBackend::ReadSurface(Surface& surface, std::vector<uint32_t>& argb)
{
    FlushBatch();
    // Textures that are not render targets hold their pixels in their CPU copy.
    Texture* texture = surface.Container();
    if (texture && !texture->IsRenderTarget())
    {
        return texture->ReadLevel0Argb(argb) ? Result::Ok : Result::InvalidCall;
    }
    if (!BindTarget(&surface, nullptr))
    {
        return Result::InvalidCall;
    }
    SurfaceDesc d = surface.GetDesc();
    // Pixel (x, y) ends up at y * width + x. The size is computed as size_t so that a large
    // surface does not overflow 32 bits.
    argb.assign(static_cast<size_t>(d.width) * d.height, 0);
    // The packed type fills whole words with alpha in the top byte on any byte order. Rows are
    // already stored top first, so no flip is needed.
    gl.ReadPixels(0, 0, static_cast<GLsizei>(d.width), static_cast<GLsizei>(d.height), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, argb.data());
    return Result::Ok;
}

} // namespace gfx
