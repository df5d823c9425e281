glfx 1
# Post effects: the captured picture (texture 0) over the screen quad, times
# the draw colour. Blending back a partly transparent post effect sets the
# colour's alpha to 1 - the owner's alpha; at alpha 1 the quad replaces what
# is below it.

param float4x4 g_mWorldViewProj = identity
param float4   g_cColor = 1 1 1 1
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity
sampler g_Texture0 AddressU=clamp AddressV=clamp

technique PostDefault
  pass p0
    vs quad
    fs copy
    state ZEnable=false ZWriteEnable=false CullMode=None AlphaTestEnable=false
    state AlphaBlendEnable=true SrcBlend=SrcAlpha DestBlend=InvSrcAlpha BlendOp=Add

glsl quad
out vec2 uv;
void main()
{
    gl_Position = g_mWorldViewProj * fx_Position;
    uv = (g_TextureOffset0 * vec4(fx_TexCoord0.xy, 1.0, 0.0)).xy;
}
end

glsl copy
in vec2 uv;
void main()
{
    fx_FragColor = texture(g_Texture0, uv) * g_cColor;
}
end
