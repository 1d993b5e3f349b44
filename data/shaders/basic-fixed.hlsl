// Unlit textured geometry: overlays, icons and the cliffs seen from above the water.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
};

#include "textured-vertex.hlsli"

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    return float4(t.rgb * input.color, t.a);
}
