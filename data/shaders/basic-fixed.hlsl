// Unlit textured geometry: overlays, icons and the cliffs seen from above the water.
// Matrices arrive column-major, one column per register; clip z is moved from OpenGL's -w..w to 0..w.
cbuffer Uniforms : register(b0)
{
    float4x4 mvMat;
    float4x4 projMat;
};

Texture2D texture0 : register(t0);
Texture2D texture1 : register(t1);
SamplerState sampler0 : register(s0);

struct VSIn
{
    float3 position : POSITION;
    float2 uv : TEXCOORD;
    float3 color : COLOR;
    float3 normal : NORMAL;
};

struct VSOut
{
    float4 position : SV_POSITION;
    float2 uv : TEXCOORD0;
    float3 color : COLOR0;
};

VSOut VSMain(VSIn input)
{
    VSOut output;
    float4 p = mul(projMat, mul(mvMat, float4(input.position, 1.0)));
    p.z = (p.z + p.w) * 0.5;
    output.position = p;
    output.uv = input.uv;
    output.color = input.color;
    return output;
}

float4 PSMain(VSOut input) : SV_TARGET
{
    float4 t = texture0.Sample(sampler0, input.uv);
    return float4(t.rgb * input.color, t.a);
}
