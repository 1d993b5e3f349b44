// Fades a picture in and out: the black door passage overlay and the help picture.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
    float ratio;
};

#include "textured-vertex.hlsli"

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    // With the black pixel bound this is black at opacity "ratio".
    return float4(t.rgb * input.color, t.a * saturate(ratio));
}
