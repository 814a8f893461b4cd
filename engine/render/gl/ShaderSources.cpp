#include "engine/render/gl/ShaderSources.h"

namespace ShaderSources {

namespace {

// The surface programs share one source, specialised by MODE (0 lit, 1 unlit, 2 tube: lit paint
// strip, 3 sky: gradient by view direction), TEXTURED (0: no main texture, the white texel it
// would read) and FOG (0 none, 1 linear, 2 exponential, 3 exponential squared), so a fragment
// runs only the work its material needs. llvmpipe shades vertices on the calling thread and
// fragments on its rasteriser threads, and every value passed between them costs set-up per
// triangle and interpolation per fragment: so light is worked out per vertex and folded into
// the one colour passed on (the game's low-poly faces carry flat normals, where that is
// exact), and the fog's distance is worked out per fragment from the fragment's own position
// and depth (a large face such as the ground slab spans from clear to all fog).
const char* const surfaceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
// One instance per renderer: its model and normal matrices and its material's colour.
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec3 aNormalMatrix0;
layout(location = 9) in vec3 aNormalMatrix1;
layout(location = 10) in vec3 aNormalMatrix2;
layout(location = 11) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec4 uUVTransform;      // scale in xy, offset in zw
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;       // colour times intensity; black without a light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
out vec4 vBase;                 // vertex colour times material colour, times light when lit
#if TEXTURED
out vec2 vUV;
#endif
#if MODE == 3
out vec3 vFromEye;              // world position minus the camera's
#endif
vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
#if MODE == 3
    vFromEye = world.xyz - uCameraPosition;
    vBase = aColor * aTint;  // the gradient takes the material's and the vertices' colours
#else
    vBase = aColor * aTint;
#endif
#if MODE == 0 || MODE == 2
    vec3 n = normalize(mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal);
    vBase.rgb *= Ambient(n) + uLightColor * max(dot(n, -uLightDirection), 0.0);
#endif
#if TEXTURED
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
#endif
    gl_Position = uViewProjection * world;
}
)";

const char* const surfaceFragment = R"(
precision highp float;
in vec4 vBase;
#if TEXTURED
in vec2 vUV;
uniform sampler2D uMainTex;
#endif
#if MODE == 3
in vec3 vFromEye;
#endif
uniform vec3 uFogColor;
uniform vec3 uFogParams;        // linear: end / span and 1 / span; exponential: density
// Window position → view-space x / depth and y / depth: scale in xy, offset in zw.
uniform vec4 uFogScreen;
uniform vec4 uSkyTop;
uniform vec4 uSkyBottom;
uniform float uGradientShift;   // sky surfaces: the material's "_Position", lifting the gradient
out vec4 fragColor;

void main() {
#if MODE == 3
    // The background sky's gradient (its own shader), lifted by the shift as far as the alpha
    // says: a sky surface is opaque, so its alpha weighs the shift instead, and a surface whose
    // edge has alpha 0 meets the background sky there without a seam.
    float up = vFromEye.y * inversesqrt(dot(vFromEye, vFromEye));
    float t = smoothstep(-0.02, 0.75, up + uGradientShift * vBase.a);
    fragColor = vec4(mix(uSkyBottom, uSkyTop, t * (2.0 - t)).rgb * vBase.rgb, 1.0);
#else
    vec4 base = vBase;
#if TEXTURED && MODE == 2
    // The paint strip: alpha 0 is a cell nobody has painted yet, which shows white.
    vec4 texel = texture(uMainTex, vUV);
    if (texel.a != 0.0) base.rgb *= texel.rgb;
#elif TEXTURED
    base *= texture(uMainTex, vUV);  // light is in the colour, not the opacity
#endif
#if FOG == 0
    fragColor = base;
#else
    // Distance from the eye: depth (1 / w) along the ray through this pixel.
    vec2 slope = gl_FragCoord.xy * uFogScreen.xy + uFogScreen.zw;
    float distance = sqrt(1.0 + dot(slope, slope)) / gl_FragCoord.w;
#if FOG == 1
    float visibility = uFogParams.x - distance * uFogParams.y;
#elif FOG == 2
    float visibility = exp(-uFogParams.z * distance);
#else
    float d = uFogParams.z * distance;
    float visibility = exp(-d * d);
#endif
    fragColor = vec4(mix(uFogColor, base.rgb, clamp(visibility, 0.0, 1.0)), base.a);
#endif
#endif
}
)";

const char* const skyVertex = R"(#version 300 es
uniform mat4 uInverseViewProjection;
out vec4 vFar;  // the far plane's point, homogeneous: linear across the screen, as w is 1 here
void main() {
    // One triangle that covers the view.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vec2 ndc = corner * 2.0 - 1.0;
    vFar = uInverseViewProjection * vec4(ndc, 1.0, 1.0);
    gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// By the height of the view ray over the horizon, not by the place on the screen: the bottom
// colour lies along the horizon, where the fog meets the sky, and the top colour high
// overhead, with an eased blend between them and no edge wherever the camera looks.
const char* const skyFragment = R"(#version 300 es
precision highp float;
in vec4 vFar;
uniform vec4 uSkyTop;
uniform vec4 uSkyBottom;
uniform vec3 uEye;
out vec4 fragColor;
void main() {
    vec3 ray = vFar.xyz / vFar.w - uEye;
    float t = smoothstep(-0.02, 0.75, ray.y * inversesqrt(dot(ray, ray)));
    fragColor = mix(uSkyBottom, uSkyTop, t * (2.0 - t));
}
)";

const char* const uiVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uProjection;
uniform vec3 uEye;  // world-space canvases: the camera's position
out vec2 vUV;
out vec4 vColor;
out highp float vDepth;     // along the camera's forward (w of a perspective projection)
out highp float vDistance;  // from the camera
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 1.0);
    vDepth = gl_Position.w;
    vDistance = length(aPosition - uEye);
}
)";

const char* const uiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
in highp float vDepth;
in highp float vDistance;
uniform sampler2D uTexture;
// World-space canvases: gone at depth x, whole from depth y on, gone again past distance z
// (all fog). y = 0 for screen-space canvases: no fading.
uniform highp vec3 uWorldFade;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;
    if (uWorldFade.y > 0.0) {
        float fade = clamp((vDepth - uWorldFade.x) / (uWorldFade.y - uWorldFade.x), 0.0, 1.0);
        fragColor.a *= vDistance > uWorldFade.z ? 0.0 : fade;
    }
}
)";

// Four vertices per instance (a strip), spread along the camera's right and up.
const char* const particleVertex = R"(#version 300 es
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
    vUV = corner;
    vColor = aColor;
    vec2 offset = (corner - 0.5) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uCameraRight * offset.x + uCameraUp * offset.y;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const particleFragment = R"(#version 300 es
precision mediump float;
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUV) * vColor;  // the colour carries the effect's tint
}
)";

int ModeOf(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit: return 0;
        case ShaderKind::Unlit: return 1;
        case ShaderKind::Tube: return 2;
        case ShaderKind::Sky: return 3;
    }
    return 0;
}

}  // namespace

std::string SurfaceDefines(ShaderKind kind, bool textured, int fog) {
    return "#version 300 es\n#define MODE " + std::to_string(ModeOf(kind)) + "\n#define TEXTURED " +
           (textured ? "1" : "0") + "\n#define FOG " + std::to_string(fog) + "\n";
}

std::string SurfaceVertex(ShaderKind kind, bool textured, int fog) {
    return SurfaceDefines(kind, textured, fog) + surfaceVertex;
}

std::string SurfaceFragment(ShaderKind kind, bool textured, int fog) {
    return SurfaceDefines(kind, textured, fog) + surfaceFragment;
}

std::string SkyVertex() { return skyVertex; }
std::string SkyFragment() { return skyFragment; }
std::string UiVertex() { return uiVertex; }
std::string UiFragment() { return uiFragment; }
std::string ParticleVertex() { return particleVertex; }
std::string ParticleFragment() { return particleFragment; }

}  // namespace ShaderSources
