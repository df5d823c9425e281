glfx 1
# The target-object batch: texture 0 times the vertex colour. The batch never
# sets the draw colour, so this effect does not read it.

param float4x4 g_mWorldViewProj = identity
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity

technique RenderNoLight
  pass p0
    vs main
    fs main

glsl main
#ifdef FX_VERTEX
out vec2 uv;
out vec4 color;
void main()
{
    gl_Position = g_mWorldViewProj * fx_Position;
    uv = (g_TextureOffset0 * vec4(fx_TexCoord0.xy, 1.0, 0.0)).xy;
    color = fx_Color0;
}
#else
in vec2 uv;
in vec4 color;
void main()
{
    fx_FragColor = texture(g_Texture0, uv) * color;
}
#endif
end
