glfx 1
# Motion blur: the captured picture sampled at eight points along the
# object's smoothed velocity (g_velocity.xy, in texture units, set each
# frame by the motion-blur object) and averaged.

param float4x4 g_mWorldViewProj = identity
param float4   g_cColor = 1 1 1 1
param float4   g_velocity = 0 0 0 1
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity
sampler g_Texture0 AddressU=clamp AddressV=clamp

technique MotionBlur
  pass p0
    vs quad
    fs blur define TAPS=8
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

glsl blur
in vec2 uv;
void main()
{
    vec4 sum = vec4(0.0);
    for (int i = 0; i < TAPS; ++i)
    {
        float t = float(i) / float(TAPS - 1) - 0.5;
        sum += texture(g_Texture0, uv - g_velocity.xy * t);
    }
    fx_FragColor = (sum / float(TAPS)) * g_cColor;
}
end
