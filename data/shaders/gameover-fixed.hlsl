// Unlit textured geometry drained of colour and tinted red: the look of a lost game.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
};

#include "textured-vertex.hlsli"

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    float grey = dot(t.rgb * input.color, float3(0.299, 0.587, 0.114));
    return float4(grey * float3(1.0, 0.35, 0.3), t.a);
}
