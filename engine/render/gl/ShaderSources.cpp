#include "engine/render/gl/ShaderSources.h"

namespace ShaderSources {

namespace {

const char* const surfaceVertex = R"(#version 300 es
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
uniform vec4 uUVTransform;  // scale in xy, offset in zw
out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
flat out vec4 vTint;
void main() {
    vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) * aNormal;
    vUV = aUV * uUVTransform.xy + uUVTransform.zw;
    vColor = aColor;
    vTint = aTint;
    gl_Position = uViewProjection * world;
}
)";

// MODE 0 lit, 1 unlit, 2 tube (lit paint strip), 3 sky (gradient by view direction); TEXTURED 0
// for materials without a main texture (the white texel they would read).
const char* const surfaceFragment = R"(
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
flat in vec4 vTint;             // the material's colour
uniform sampler2D uMainTex;
uniform int uFlatNormals;       // the mesh has no normals: shade each face flat
uniform vec3 uCameraPosition;
uniform vec3 uLightDirection;   // the way the light travels
uniform vec3 uLightColor;       // colour times intensity; black without a light
uniform vec3 uAmbientSky;
uniform vec3 uAmbientEquator;
uniform vec3 uAmbientGround;
uniform int uFogMode;           // 0 none, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogColor;
uniform vec3 uFogParams;        // start, end, density
uniform vec4 uSkyTop;
uniform vec4 uSkyBottom;
out vec4 fragColor;

vec3 Ambient(vec3 n) {
    return n.y >= 0.0 ? mix(uAmbientEquator, uAmbientSky, n.y) : mix(uAmbientEquator, uAmbientGround, -n.y);
}

float FogAmount(float distance) {
    float visibility = 1.0;
    if (uFogMode == 1) {
        float span = uFogParams.y - uFogParams.x;
        visibility = span == 0.0 ? step(distance, uFogParams.y) : (uFogParams.y - distance) / span;
    } else if (uFogMode == 2) {
        visibility = exp(-uFogParams.z * distance);
    } else if (uFogMode == 3) {
        float d = uFogParams.z * distance;
        visibility = exp(-d * d);
    }
    return 1.0 - clamp(visibility, 0.0, 1.0);
}

void main() {
#if MODE == 3
    vec3 view = normalize(vWorldPosition - uCameraPosition);
    fragColor = mix(uSkyBottom, uSkyTop, clamp(view.y * 0.5 + 0.5, 0.0, 1.0)) * vTint;
#else
#if TEXTURED
    vec4 texel = texture(uMainTex, vUV);
#else
    vec4 texel = vec4(1.0);  // no texture: white, without paying for a lookup
#endif
#if MODE == 2
    // The paint strip: alpha 0 is a cell nobody has painted yet, which shows white.
    texel = texel.a == 0.0 ? vec4(1.0) : vec4(texel.rgb, 1.0);
#endif
    vec4 base = texel * vTint * vColor;
#if MODE == 1
    vec3 lit = base.rgb;
#else
    // Derivatives give the face normal; the left-handed view flips the usual cross product.
    vec3 n = uFlatNormals == 1 ? cross(dFdy(vWorldPosition), dFdx(vWorldPosition)) : vNormal;
    n = normalize(n);
    float diffuse = max(dot(n, -uLightDirection), 0.0);
    vec3 lit = base.rgb * (Ambient(n) + uLightColor * diffuse);
#endif
    float fog = FogAmount(length(vWorldPosition - uCameraPosition));
    fragColor = vec4(mix(lit, uFogColor, fog), base.a);
#endif
}
)";

const char* const skyVertex = R"(#version 300 es
out float vHeight;
void main() {
    // One triangle that covers the view.
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vHeight = corner.y;
    gl_Position = vec4(corner * 2.0 - 1.0, 1.0, 1.0);
}
)";

const char* const skyFragment = R"(#version 300 es
precision highp float;
in float vHeight;
uniform vec4 uSkyTop;
uniform vec4 uSkyBottom;
out vec4 fragColor;
void main() {
    fragColor = mix(uSkyBottom, uSkyTop, clamp(vHeight, 0.0, 1.0));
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

std::string SurfaceVertex() { return surfaceVertex; }

std::string SurfaceFragment(ShaderKind kind, bool textured) {
    return "#version 300 es\n#define MODE " + std::to_string(ModeOf(kind)) + "\n#define TEXTURED " +
           (textured ? "1" : "0") + "\n" + surfaceFragment;
}

std::string SkyVertex() { return skyVertex; }
std::string SkyFragment() { return skyFragment; }
std::string UiVertex() { return uiVertex; }
std::string UiFragment() { return uiFragment; }
std::string ParticleVertex() { return particleVertex; }
std::string ParticleFragment() { return particleFragment; }

}  // namespace ShaderSources
