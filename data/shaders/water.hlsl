// The body of water seen from outside or from above: the box spans z 0 to 2 in its own mesh, 2 being
// the surface once it is placed.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
};

#include "common.hlsli"

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float height : TEXCOORD1;
};

VSOut VSMain(VSIn input)
{
    VSOut output;
    float4 p;
    CLIP_POSITION(p, mul(mvMat, float4(input.position, 1.0)));
    output.position = p;
    output.uv = input.uv * 4.0;
    output.height = saturate(input.position.z * 0.5);
    return output;
}

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    float3 deep = float3(0.02, 0.18, 0.28);
    float3 shallow = float3(0.20, 0.62, 0.68);
    float3 c = lerp(deep, shallow, input.height) * (0.55 + 0.7 * t.rgb);
    return float4(c, lerp(0.88, 0.55, input.height) * (0.7 + 0.3 * t.a));
}
