// The vertex stage of the unlit programs (basic-fixed, gameover-fixed, room-transition): the
// mesh placed by mvMat and projMat, its texture coordinates and colours passed on.
#include "common.hlsli"

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float3 color : COLOR0;
};

VSOut VSMain(VSIn input)
{
    VSOut output;
    float4 p;
    CLIP_POSITION(p, mul(mvMat, float4(input.position, 1.0)));
    output.position = p;
    output.uv = input.uv;
    output.color = input.color;
    return output;
}
