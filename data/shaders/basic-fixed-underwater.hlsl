// Everything inside a room: sunlight from lightDirection, caustics thrown along the light, and the
// blue-green haze of the sea, thicker with distance and with depth below the surface (z = 0).
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
    float4x4 modelMat;
    float3x3 inverseModelMat;
    float4x4 refractionModelMat;
    float3 lightDirection;
};

#include "common.hlsli"

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float2 causticUV : TEXCOORD1;
    float3 light : COLOR0;
    float3 haze : COLOR1;
    float caustic : TEXCOORD2;
    float surface : TEXCOORD3;
    float fog : TEXCOORD4;
};

// The light is worked out per vertex (room surfaces are flat faces), leaving the pixels two
// texture reads and a few blends.
VSOut VSMain(VSIn input)
{
    VSOut output;
    float4 world = mul(modelMat, float4(input.position, 1.0));
    float4 eye = mul(mvMat, float4(input.position, 1.0));
    float4 p;
    CLIP_POSITION(p, eye);
    output.position = p;
    // Normals go through the inverse transpose of the model's 3 x 3: row vector times the inverse.
    float3 n = normalize(mul(input.normal, inverseModelMat));
    float sun = saturate(dot(n, -normalize(lightDirection)));
    float depth = saturate(-world.z / 20.0);
    // Light fades and turns blue-green on its way down.
    float3 tint = lerp(float3(0.95, 1.0, 1.0), float3(0.55, 0.80, 0.85), depth);
    output.light = input.color * tint * (0.42 + 0.62 * sun);
    output.caustic = (0.15 + 0.55 * sun) * (1.0 - depth * 0.6);
    // Downward faces just under the surface are the surface itself seen from below.
    output.surface = saturate(-n.z) * saturate(1.0 - depth * 8.0);
    output.haze = lerp(float3(0.16, 0.52, 0.60), float3(0.02, 0.16, 0.26), depth);
    output.fog = min(saturate(length(eye.xyz) * (1.0 + depth * 0.8) / 75.0), 0.92);
    output.uv = input.uv;
    // The refraction matrix turns the light direction onto -z, so x and y here are where a sunbeam
    // through this point crossed the surface: the caustics slide across slopes the way light does.
    output.causticUV = mul(refractionModelMat, float4(input.position, 1.0)).xy * 0.08;
    return output;
}

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    // One sampler serves both textures and the object's texture picks it, so the caustics repeat
    // here, whatever the object's wrap mode (a clamped one would smear them).
    float caustic = texture1.Sample(sampler0, input.causticUV - floor(input.causticUV)).r;
    float3 lit = t.rgb * input.light + float3(0.75, 0.95, 1.0) * (caustic * input.caustic);
    lit = lerp(lit, float3(0.45, 0.78, 0.82) + float3(0.5, 0.6, 0.6) * caustic, input.surface);
    return float4(lerp(lit, input.haze, input.fog), t.a);
}
