// A lit surface seen through moving water: texture t1 holds a bending map whose red and green push
// the texture lookup around; "offset" scrolls the map so the bending drifts.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
    float4x4 refractionModelMat;
    float3x3 inverseModelMat;
    float3 lightDirection;
    float2 offset;
};

#include "common.hlsli"

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float2 bendUV : TEXCOORD1;
    float3 color : COLOR0;
    float3 normal : TEXCOORD2;
};

VSOut VSMain(VSIn input)
{
    VSOut output;
    float4 p;
    CLIP_POSITION(p, mul(mvMat, float4(input.position, 1.0)));
    output.position = p;
    output.uv = input.uv;
    output.bendUV = mul(refractionModelMat, float4(input.position, 1.0)).xy * 0.05 + offset;
    output.color = input.color;
    output.normal = mul(input.normal, inverseModelMat);
    return output;
}

float4 PSMain(VSOut input) : SV_TARGET
{
    // The bending map repeats whatever the wrap mode of the surface's texture, which picks the
    // one sampler of both textures.
    float2 bend = (texture1.Sample(sampler0, input.bendUV - floor(input.bendUV)).rg - float2(0.5, 0.5)) * 0.06;
    float4 t = texture0.Sample(sampler0, input.uv + bend);
    float sun = saturate(dot(normalize(input.normal), -normalize(lightDirection)));
    float3 c = t.rgb * input.color * (0.45 + 0.6 * sun) * float3(0.7, 0.9, 0.95);
    return float4(c, t.a);
}
