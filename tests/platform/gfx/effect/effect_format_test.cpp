// The effect file parser: a complete file, the errors it reports with their
// lines, and the effect files the game ships.
#include "engine/platform/gfx/effect/effect_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

using namespace gfx;

namespace
{

// Holds a sample of each kind of declaration, so its counts, order and line numbers are tied to
// the checks in ParsesACompleteFile. Adding a line above the glsl block shifts the expected
// firstLine, and adding a param changes the expected count of 7.
const char* kSample = R"(glfx 1
# comment line
param float4x4 g_mWorldViewProj
param float4   g_cColor = 1 1 1 1   # white
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity
param float4   g_vLightPos[4]
param float4x4 g_Bones[2] = identity
param bool     g_Flag = true
sampler g_Texture0 MinFilter=linear MagFilter=device AddressU=clamp AddressV=wrap MaxAnisotropy=4

technique RenderNoLight
  pass p0
    vs main  define LIGHTS=0
    fs main  define LIGHTS=0 FAST
    state AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha CullMode=None
    state ZFunc=LessEqual AlphaRef=0x80 ColorWriteEnable=RGB
technique Blur
  pass down
    vs main
    fs main
    annotation float fScaleX = 0.5
    annotation float fScaleY = 0.25
  pass
    vs main
    fs main

glsl main
#ifdef FX_VERTEX
void main() { gl_Position = g_mWorldViewProj * fx_Position; }   # not a comment here
#else
void main() { fx_FragColor = g_cColor; }
#endif
end
)";

// A file that can't be opened gives an empty string and no error, so callers must check for that.
// Binary mode keeps line ends as they are on disk.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(EffectFormat, ParsesACompleteFile)
{
    EffectDesc desc;
    std::string errors;
    ASSERT_TRUE(ParseEffect(kSample, desc, errors)) << errors;

    ASSERT_EQ(desc.params.size(), 7u);
    const EffectParamDesc* color = desc.FindParam("g_cColor");
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->type, EffectParamType::Float4);
    EXPECT_EQ(color->defaults, std::vector<float>({1, 1, 1, 1}));
    const EffectParamDesc* wvp = desc.FindParam("g_mWorldViewProj");
    ASSERT_NE(wvp, nullptr);
    EXPECT_EQ(wvp->defaults, std::vector<float>(16, 0.0f)); // missing values are zero
    const EffectParamDesc* lights = desc.FindParam("g_vLightPos");
    ASSERT_NE(lights, nullptr);
    EXPECT_EQ(lights->arraySize, 4u);
    // Arrays are stored flat: 4 elements of 4 floats make 16 values, which exist even though the
    // file gives no default.
    EXPECT_EQ(lights->defaults.size(), 16u);
    const EffectParamDesc* bones = desc.FindParam("g_Bones");
    ASSERT_NE(bones, nullptr);
    ASSERT_EQ(bones->defaults.size(), 32u);
    // The second matrix starts at index 16. Its last diagonal value is 1 and its second value is
    // 0, which shows that identity is repeated for every array element and not just written to the
    // first.
    EXPECT_EQ(bones->defaults[16 + 15], 1.0f);
    EXPECT_EQ(bones->defaults[16 + 1], 0.0f);
    // Booleans are kept as floats like the other defaults, so true becomes 1.
    EXPECT_EQ(desc.FindParam("g_Flag")->defaults, std::vector<float>({1}));
    EXPECT_EQ(desc.FindParam("g_Texture0")->type, EffectParamType::Texture);
    EXPECT_EQ(desc.FindParam("g_Nothing"), nullptr);

    ASSERT_EQ(desc.samplers.size(), 1u);
    EXPECT_EQ(desc.samplers[0].texture, "g_Texture0");
    EXPECT_EQ(desc.samplers[0].minFilter, EffectFilter::Linear);
    EXPECT_EQ(desc.samplers[0].magFilter, EffectFilter::Device);
    EXPECT_EQ(desc.samplers[0].addressU, static_cast<uint32_t>(kAddressClamp));
    EXPECT_EQ(desc.samplers[0].addressV, static_cast<uint32_t>(kAddressWrap));
    EXPECT_EQ(desc.samplers[0].maxAnisotropy, 4u);

    // File order: the first technique is the default one.
    ASSERT_EQ(desc.techniques.size(), 2u);
    EXPECT_EQ(desc.techniques[0].name, "RenderNoLight");
    const EffectPassDesc& pass = desc.techniques[0].passes.at(0);
    EXPECT_EQ(pass.name, "p0");
    EXPECT_EQ(pass.vertex.block, "main");
    using Defines = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(pass.vertex.defines, Defines({{"LIGHTS", "0"}}));
    // A define written without a value, like FAST, gets the value 1. LIGHTS=0 keeps its text, as
    // define values are strings.
    EXPECT_EQ(pass.fragment.defines, Defines({{"LIGHTS", "0"}, {"FAST", "1"}}));
    struct Expected
    {
        RS state;
        uint32_t value;
    };
    // States are expected in file order, with the two state lines of the pass joined into one
    // list. The values cover each way of writing one: a boolean, a named constant and a
    // hexadecimal number.
    const Expected states[] = {
        {RS::AlphaBlendEnable, 1},
        {RS::SrcBlend, kBlendSrcAlpha},
        {RS::DestBlend, kBlendInvSrcAlpha},
        {RS::CullMode, 1},
        {RS::ZFunc, 4},
        {RS::AlphaRef, 0x80},
        {RS::ColorWriteEnable, 7},
    };
    // Must be fatal, because the loop below indexes pass.states up to the size of the expected
    // table.
    ASSERT_EQ(pass.states.size(), std::size(states));
    for (size_t i = 0; i < std::size(states); ++i)
    {
        EXPECT_EQ(pass.states[i].state, states[i].state) << i;
        EXPECT_EQ(pass.states[i].value, states[i].value) << i;
    }

    const EffectTechniqueDesc* blur = desc.FindTechnique("Blur");
    ASSERT_NE(blur, nullptr);
    ASSERT_EQ(blur->passes.size(), 2u);
    ASSERT_EQ(blur->passes[0].annotations.size(), 2u);
    EXPECT_EQ(blur->passes[0].annotations[0].name, "fScaleX");
    EXPECT_EQ(blur->passes[0].annotations[0].values, std::vector<float>({0.5f}));
    EXPECT_EQ(blur->passes[0].annotations[1].values, std::vector<float>({0.25f}));
    // The second pass of Blur has no name in the file. It is kept with an empty name, and the
    // annotations of the pass before it do not carry over.
    EXPECT_TRUE(blur->passes[1].name.empty());
    EXPECT_TRUE(blur->passes[1].annotations.empty());

    const EffectGlslBlock* main = desc.FindGlsl("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->firstLine, 29u);
    // rfind with position 0 can match only at the start, so this checks for a prefix: the "glsl
    // main" line is not part of the source.
    EXPECT_EQ(main->source.rfind("#ifdef FX_VERTEX\n", 0), 0u);
    // "#" inside GLSL is GLSL, not a comment.
    EXPECT_NE(main->source.find("# not a comment here"), std::string::npos);
    // The closing "end" line belongs to the effect file and must not reach the GLSL text.
    EXPECT_EQ(main->source.find("end\n"), std::string::npos);
}

TEST(EffectFormat, ErrorsNameTheLine)
{
    struct Case
    {
        const char* name;
        const char* text;
        const char* error;
    };
    // Each text is meant to break one rule, and the error is a fragment that must occur in the
    // message, so wording around it may change. A line number is that of the offending line; for
    // an unclosed glsl block it is the opening line, 2, not the end of the file. The last entries,
    // from "no technique" on, concern the file as a whole, and their fragments name no line.
    const Case cases[] = {
        {"no header", "param float g_x\n", "line 1: the file must start with 'glfx 1'"},
        {"empty", "", "line 1: the file must start with 'glfx 1'"},
        {"version", "glfx 2\n", "line 1: unsupported glfx version"},
        {"keyword", "glfx 1\nuniform float g_x\n", "line 2: unknown keyword 'uniform'"},
        {"type", "glfx 1\nparam double g_x\n", "line 2: expected 'param"},
        {"twice", "glfx 1\nparam float g_x\nparam float4 g_x\n", "line 3: parameter 'g_x' declared twice"},
        {"too many values", "glfx 1\nparam float2 g_x = 1 2 3\n", "line 2: too many values"},
        {"bad number", "glfx 1\nparam float g_x = 1,5\n", "line 2: bad number '1,5'"},
        {"array size", "glfx 1\nparam float4 g_x[0]\n", "line 2: bad array size"},
        {"huge array", "glfx 1\nparam float4 g_x[100000]\n", "line 2: bad array size"},
        {"identity on float4", "glfx 1\nparam float4 g_x = identity\n", "line 2: identity is for float4x4"},
        {"sampler target", "glfx 1\nparam float g_x\nsampler g_x MinFilter=point\n",
         "line 3: sampler names no texture"},
        {"sampler key", "glfx 1\nparam texture t\nsampler t Foo=1\n", "line 3: unknown sampler key 'Foo'"},
        {"pass outside", "glfx 1\npass p0\n", "line 2: pass outside a technique"},
        {"vs outside", "glfx 1\ntechnique T\nvs main\n", "line 3: 'vs' outside a pass"},
        {"state name", "glfx 1\ntechnique T\npass\nstate Fog=true\n", "line 4: unknown state 'Fog'"},
        {"state value", "glfx 1\ntechnique T\npass\nstate SrcBlend=Half\n",
         "line 4: bad value 'Half' for SrcBlend"},
        {"annotation", "glfx 1\ntechnique T\npass\nannotation float fScaleX\n",
         "line 4: expected 'annotation"},
        {"technique twice", "glfx 1\ntechnique T\ntechnique T\n", "line 3: technique 'T' defined twice"},
        {"glsl without end", "glfx 1\nglsl main\nvoid main() {}\n", "line 2: glsl block 'main' has no 'end'"},
        {"no technique", "glfx 1\nparam float g_x\n", "no technique"},
        {"no pass", "glfx 1\ntechnique T\n", "technique 'T' has no pass"},
        {"no fragment", "glfx 1\ntechnique T\npass\nvs main\nglsl main\nend\n",
         "lacks a vertex or fragment block"},
        {"missing block", "glfx 1\ntechnique T\npass\nvs main\nfs other\nglsl main\nend\n",
         "names the missing glsl block 'other'"},
    };
    for (const Case& c : cases)
    {
        // Fresh for each case, so a message or a parameter left by one case can't satisfy or upset
        // the next.
        EffectDesc desc;
        std::string errors;
        EXPECT_FALSE(ParseEffect(c.text, desc, errors)) << c.name;
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.name << ": " << errors;
        EXPECT_TRUE(desc.techniques.empty() && desc.params.empty()) << c.name;
    }
}

// The header check looks past comments and blank lines to the first real line. Effect text in
// another syntax, bytes that are not text and an empty string must all be turned down.
TEST(EffectFormat, TellsGlfxFromOtherEffectFiles)
{
    EXPECT_TRUE(IsGlfxText("# leading comment\n\nglfx 1\n"));
    EXPECT_FALSE(IsGlfxText("float4x4 g_mWorld;\ntechnique RenderNoLight { pass P0 { } }\n"));
    EXPECT_FALSE(IsGlfxText(std::string("\x01\x09\xFF\xFE", 4)));
    EXPECT_FALSE(IsGlfxText(""));
}

// Every effect the engine looks up by name is a data file that parses, has
// the techniques its callers choose from, and declares every g_ name its GLSL
// reads.
TEST(EffectFormat, ShippedEffectsParse)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> techniques;
        std::vector<std::string> params;
    };
    // An empty technique list marks a post effect, which the loop below holds to extra rules. The
    // parameter lists are a minimum; an effect may declare more.
    const Case cases[] = {
        {"default",
         {"RenderNoLight", "RenderLight1", "RenderLight2", "RenderLight3", "RenderLight4"},
         {"g_mWorldViewProj", "g_mWorld", "g_cColor", "g_Texture0", "g_TextureOffset0", "g_vLightPos",
          "g_vLightColor"}},
        {"default_color", {"RenderNoLight"}, {"g_mWorldViewProj", "g_Texture0", "g_TextureOffset0"}},
        {"default_color_attr",
         {"RenderNoLight"},
         {"g_mWorldViewProj", "g_cColor", "g_Texture0", "g_TextureOffset0"}},
        {"pe_default", {}, {"g_mWorldViewProj", "g_cColor", "g_Texture0", "g_TextureOffset0"}},
        {"pe_motionblur", {}, {"g_mWorldViewProj", "g_velocity", "g_Texture0", "g_TextureOffset0"}},
    };
    // The word boundary keeps the pattern from matching inside a longer identifier: in "fog_x" the
    // "g_" follows a letter, so it doesn't count. It is compiled once, outside the loop, as
    // building a regex is slow.
    const std::regex uses("\\bg_[A-Za-z0-9_]+");
    for (const Case& c : cases)
    {
        std::string text = ReadFile(std::string(EFFECT_DATA_DIR) + "/" + c.name + ".fx");
        // Catches a missing file, which reads as empty. Being fatal, it ends the whole test, so
        // the effects after this one go unchecked until it passes.
        ASSERT_FALSE(text.empty()) << c.name;
        EXPECT_TRUE(IsGlfxText(text)) << c.name;
        EffectDesc desc;
        std::string errors;
        ASSERT_TRUE(ParseEffect(text, desc, errors)) << c.name << ": " << errors;
        for (const std::string& technique : c.techniques)
        {
            EXPECT_NE(desc.FindTechnique(technique), nullptr) << c.name << " " << technique;
        }
        for (const std::string& param : c.params)
        {
            EXPECT_NE(desc.FindParam(param), nullptr) << c.name << " " << param;
        }
        // Post effects: one pass, no scaling.
        if (c.techniques.empty())
        {
            // Fatal so that passes[0] on the next line exists; at(0) throws if there is no
            // technique at all.
            ASSERT_EQ(desc.techniques.at(0).passes.size(), 1u) << c.name;
            EXPECT_TRUE(desc.techniques[0].passes[0].annotations.empty()) << c.name;
        }
        const EffectParamDesc* offset = desc.FindParam("g_TextureOffset0");
        ASSERT_NE(offset, nullptr);
        // Looks at the first element only. A matrix with no default is all zeros, so a 1 here
        // shows that the file gives one.
        EXPECT_EQ(offset->defaults[0], 1.0f) << c.name << ": texture matrix defaults to identity";
        // Not every effect has a color, as default_color doesn't list one, so white is required
        // only where the parameter is declared.
        if (const EffectParamDesc* color = desc.FindParam("g_cColor"))
        {
            EXPECT_EQ(color->defaults, std::vector<float>({1, 1, 1, 1})) << c.name;
        }
        // A set, so a name read many times or in several blocks is reported once.
        std::set<std::string> used;
        for (const EffectGlslBlock& block : desc.glsl)
        {
            // The iterator refers to both the source and the regex, so both must outlive the loop;
            // the default-constructed end marks no more matches. The search runs over the raw
            // text, so a g_ name in a GLSL comment or an inactive #ifdef branch has to be declared
            // as well.
            for (std::sregex_iterator it(block.source.begin(), block.source.end(), uses), end; it != end;
                 ++it)
            {
                used.insert(it->str());
            }
        }
        // The check goes one way: a parameter that is declared but never read passes.
        for (const std::string& name : used)
        {
            EXPECT_NE(desc.FindParam(name), nullptr) << c.name << " reads the undeclared " << name;
        }
    }
}
