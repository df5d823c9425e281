glfx 1
# Model geometry whenever shaders are on: texture 0 (through its texture
# matrix) times the draw colour, as the unlit fixed-function draw
# MODULATE(TEXTURE, TFACTOR). The lit techniques add the point lights the way
# the fixed-function lights do (range 1000, constant attenuation 1) on top of
# the white ambient the renderer sets, clamped to 1. Vertices with blend
# indices (FX_SKINNED) are skinned by g_Bones first: up to four bones, the
# last weight being one minus the others, as in Direct3D vertex blending.
# Bones nobody set are the identity, so such vertices draw at rest.

param float4x4 g_mWorldViewProj = identity
param float4x4 g_mWorld = identity
param float4   g_cColor = 1 1 1 1
param texture  g_Texture0
param float4x4 g_TextureOffset0 = identity
param float4   g_vLightPos[4]
param float4   g_vLightColor[4]
param float4x4 g_Bones[48] = identity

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
#ifdef FX_SKINNED
    vec4 weights = vec4(fx_BlendWeight.xyz, 1.0 - fx_BlendWeight.x - fx_BlendWeight.y - fx_BlendWeight.z);
    ivec4 bones = clamp(ivec4(fx_BlendIndices + 0.5), 0, 47);
    mat4 skin = g_Bones[bones.x] * weights.x + g_Bones[bones.y] * weights.y + g_Bones[bones.z] * weights.z +
                g_Bones[bones.w] * weights.w;
    vec4 modelPosition = vec4((skin * fx_Position).xyz, 1.0);
    vec3 modelNormal = mat3(skin) * fx_Normal.xyz;
#else
    vec4 modelPosition = fx_Position;
    vec3 modelNormal = fx_Normal.xyz;
#endif
    gl_Position = g_mWorldViewProj * modelPosition;
    uv = (g_TextureOffset0 * vec4(fx_TexCoord0.xy, 1.0, 0.0)).xy;
    color = g_cColor;
#if LIGHTS > 0
    vec3 position = (g_mWorld * modelPosition).xyz;
    vec3 normal = normalize(mat3(g_mWorld) * modelNormal);
    vec3 diffuse = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i)
    {
        vec3 toLight = g_vLightPos[i].xyz - position;
        float range = length(toLight);
        if (range <= 1000.0 && range > 0.0)
        {
            diffuse += g_vLightColor[i].rgb * max(dot(normal, toLight / range), 0.0);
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
