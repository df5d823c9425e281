// Effects made on a loader thread, on a GL device that belongs to the main
// thread: their programs cannot build there, so they build at the effect's
// first use on the main thread, and one that does not build fails then.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include "engine/source/directx/shader/directx_shader_effect.h"
#include "engine/sources/win32/streams/stream.h"
#include "tests/directx/device/renderer_fixture.h"
#include "tests/support/log_capture.h"

namespace
{

std::string EffectText(const char* fragment)
{
    return std::string(
               "glfx 1\nparam float4x4 g_mWorldViewProj\ntechnique T\n  pass\n    vs main\n    fs main\n"
               "glsl main\nvoid main()\n{\n#ifdef FX_VERTEX\n"
               "    gl_Position = g_mWorldViewProj * fx_Position;\n#else\n    ") +
           fragment + "\n#endif\n}\nend\n";
}

std::unique_ptr<cDirectXShaderEffect> MakeOnAnotherThread(const std::string& text)
{
    std::unique_ptr<cDirectXShaderEffect> effect;
    std::thread loader(
        [&]
        {
            cMemoryStream stream(text.data(), static_cast<uint32_t>(text.size()));
            effect = std::make_unique<cDirectXShaderEffect>(stream, "loaded");
            // Still unbuilt here: the loader thread may hand it out.
            EXPECT_TRUE(effect->IsUsable());
            EXPECT_FALSE(effect->GetEffect()->IsBuilt());
        });
    loader.join();
    return effect;
}

class EffectThreadTest : public renderer_test::RendererTest
{
};

TEST_F(EffectThreadTest, AnEffectMadeOnALoaderThreadBuildsAtItsFirstUseOnTheMainThread)
{
    const std::vector<gfx::DisplayMode> modes = {{64, 64, 60, gfx::Format::X8R8G8B8}};
    cDirectXGraphics* graphics = Created(FullScreen(64, 64), 1280, 1024, modes, true);
    REQUIRE_GL(graphics);
    LogCapture capture;
    std::string& logged = capture.text;
    struct Case
    {
        const char* what;
        const char* fragment;
        bool builds;
    };
    const Case cases[] = {
        {"compiles", "fx_FragColor = vec4(1.0);", true},
        {"does not compile", "fx_FragColor = undeclared;", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        logged.clear();
        std::unique_ptr<cDirectXShaderEffect> effect = MakeOnAnotherThread(EffectText(c.fragment));
        ASSERT_NE(effect, nullptr);
        graphics->BeginFrame();
        EXPECT_EQ(effect->NextPass(), c.builds);
        EXPECT_EQ(effect->IsUsable(), c.builds);
        EXPECT_EQ(effect->GetEffect() != nullptr, c.builds);
        EXPECT_EQ(effect->GetPassCount(), c.builds ? 1u : 0u);
        effect->End();
        graphics->EndFrame();
        EXPECT_EQ(logged.find("loaded/T/0, fragment stage failed to compile") != std::string::npos, !c.builds)
            << logged;
    }
}

} // namespace
