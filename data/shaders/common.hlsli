// What every program of the game shares, included after its own constant buffer: the one vertex
// layout of every mesh, the two textures and the sampler, and the step from the engine's
// OpenGL-style clip space to Direct3D's. Written in the part of HLSL that Wine's compiler takes
// as well as Windows': macros, no functions.

struct VSIn
{
    float3 position : POSITION;
    float2 uv : TEXCOORD;
    float3 color : COLOR;
    float3 normal : NORMAL;
};

Texture2D texture0 : register(t0);
Texture2D texture1 : register(t1);
SamplerState sampler0 : register(s0);

// out = projMat x eye, its depth moved from OpenGL's -w..w to Direct3D's 0..w. Matrices arrive
// column-major, one column per register.
#define CLIP_POSITION(out, eye) out = mul(projMat, eye); out.z = (out.z + out.w) * 0.5
