/*
 * Opens the EGL display and builds a context on it that is made current with no draw or read
 * surface. Creation goes step by step, from client extensions through display and configuration to
 * context, and the first failure writes its reason and returns null. A count of display users
 * links creation to destruction: whoever brings it to zero terminates the display.
 */
#include "engine/render/gl/EglContext.h"

#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstdio>
#include <cstring>

namespace {

// Goes up once per successful eglInitialize and down once per failed creation or destroyed
// context. EGL does not count initialisations itself, so an early eglTerminate would take the
// display from contexts still in use.
int displayUsers = 0;

// eglGetError also resets the stored error, so this has to run straight after the failing call,
// before another EGL call.
std::string EglErrorText(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " (EGL error " + code + ")";
}

// Matches whole names in a space-separated list; strstr alone would also accept a longer name that
// merely contains this one. A null list counts as empty.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const std::size_t n = std::strlen(name);
    for (const char* p = std::strstr(list, name); p; p = std::strstr(p + n, name))
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

}  // namespace

std::unique_ptr<EglContext> EglContext::CreateSurfaceless(std::string& error) {
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        error = "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless); is Mesa's libegl-mesa0 installed?";
        return nullptr;
    }
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getPlatformDisplay) {
        error = "EGL lacks eglGetPlatformDisplayEXT";
        return nullptr;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY) {
        error = EglErrorText("cannot open the surfaceless EGL display");
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = EglErrorText("cannot initialise EGL");
        return nullptr;
    }
    ++displayUsers;
    // The message is built before the call, so its error code is read before eglTerminate can
    // replace it.
    auto fail = [&](std::string why) -> std::unique_ptr<EglContext> {
        error = std::move(why);
        if (--displayUsers == 0) eglTerminate(display);
        return nullptr;
    };
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    if (!HasExtension(extensions, "EGL_KHR_surfaceless_context"))
        return fail("EGL cannot make a context current without a surface (EGL_KHR_surfaceless_context)");
    if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(EglErrorText("EGL has no OpenGL ES"));

    EGLConfig config = EGL_NO_CONFIG_KHR;
    if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
        const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES3_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_NONE};
        EGLint count = 0;
        // eglChooseConfig can succeed with no match, hence the test of the count.
        if (!eglChooseConfig(display, wanted, &config, 1, &count) || count == 0)
            return fail(EglErrorText("EGL offers no OpenGL ES 3 configuration"));
    }
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) return fail(EglErrorText("cannot create an OpenGL ES 3.0 context"));
    // From here the object owns the context and its share of the count, so a failure below must
    // not go through fail, which would lower the count twice.
    std::unique_ptr<EglContext> result(new EglContext(display, context));
    if (!result->MakeCurrent()) {
        error = EglErrorText("cannot make the OpenGL ES context current");
        return nullptr;  // the destructor gives the display back
    }
    return result;
}

EglContext::~EglContext() {
    // EGL only marks a context that is still current for deletion, so it is released first.
    if (eglGetCurrentContext() == context_) eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    eglDestroyContext(display_, context_);
    if (--displayUsers == 0) eglTerminate(display_);
}

bool EglContext::MakeCurrent() const {
    if (eglGetCurrentContext() == context_) return true;
    return eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_) == EGL_TRUE;
}

std::string EglContext::Description() const {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return std::string(version ? version : "?") + " | " + (renderer ? renderer : "?");
}
