// Seaweed sways by "offset": the foot stays put and the bend grows towards the tip, which the
// frond's texture coordinate v measures (0 at the foot, 1 at the tip).
// Leaves are cut out rather than blended, so fronds drawn in any order hide each other
// correctly: texels under half alpha leave colour and depth alone. Wine's compiler refuses
// `discard` and `clip`, so the cut is made by the pipeline: ALPHA_CUTOUT asks kelmardx for
// alpha-to-coverage on the single sample, without blending.
#define ALPHA_CUTOUT
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
    float3 offset;
};

#include "common.hlsli"

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float3 color : COLOR0;
    float fog : TEXCOORD1;
};

VSOut VSMain(VSIn input)
{
    VSOut output;
    float bend = input.uv.y * input.uv.y;
    float3 moved = input.position + float3(offset.x * 1.6, offset.y * 1.6, offset.z * 0.3) * bend;
    float4 eye = mul(mvMat, float4(moved, 1.0));
    float4 p;
    CLIP_POSITION(p, eye);
    output.position = p;
    output.uv = input.uv;
    output.color = input.color * (0.6 + 0.4 * input.uv.y);
    output.fog = min(saturate(length(eye.xyz) / 55.0), 0.92);
    return output;
}

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    float3 c = t.rgb * input.color * float3(0.6, 0.85, 0.8);
    return float4(lerp(c, float3(0.02, 0.16, 0.26), input.fog), t.a);
}
