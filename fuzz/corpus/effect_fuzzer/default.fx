glfx 1
# Model geometry whenever shaders are on: texture 0 (through its texture
# matrix) times the draw colour, as the unlit fixed-function draw
# MODULATE(TEXTURE, TFACTOR). The lit techniques add the point lights the way
# the fixed-function lights do (range 1000, constant attenuation 1) on top of
# the white ambient the renderer sets, clamped to 1.

param float4x4 g_mWorldViewProj = identity
param float4x4 g_mWorld = identity
param float4   g_cColor = 1 1 1 1
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity
param float4   g_vLightPos[4]
param float4   g_vLightColor[4]

technique RenderNoLight
  pass p0
    vs main define LIGHTS=0
    fs main define LIGHTS=0
technique RenderLight1
  pass p0
    vs main define LIGHTS=1
    fs main define LIGHTS=1
technique RenderLight2
  pass p0
    vs main define LIGHTS=2
    fs main define LIGHTS=2
technique RenderLight3
  pass p0
    vs main define LIGHTS=3
    fs main define LIGHTS=3
technique RenderLight4
  pass p0
    vs main define LIGHTS=4
    fs main define LIGHTS=4

glsl main
#ifdef FX_VERTEX
out vec2 uv;
out vec4 color;
void main()
{
    gl_Position = g_mWorldViewProj * fx_Position;
    uv = (g_TextureOffset0 * vec4(fx_TexCoord0.xy, 1.0, 0.0)).xy;
    color = g_cColor;
#if LIGHTS > 0
    vec3 position = (g_mWorld * fx_Position).xyz;
    vec3 normal = normalize(mat3(g_mWorld) * fx_Normal.xyz);
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i)
    {
        vec3 toLight = g_vLightPos[i].xyz - position;
        float distance = length(toLight);
        if (distance <= 1000.0 && distance > 0.0)
        {
            diffuse += g_vLightColor[i].rgb * max(dot(normal, toLight / distance), 0.0);
        }
    }
    color.rgb = clamp(g_cColor.rgb * (vec3(1.0) + diffuse), 0.0, 1.0);
#endif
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
