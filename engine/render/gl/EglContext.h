#pragma once
// An OpenGL ES 3.0 context on Mesa's surfaceless EGL platform: no window, no display server,
// rendering goes to framebuffer objects. Any number may exist; the EGL display is shared and
// terminated with the last one.
#include <memory>
#include <string>

#include <EGL/egl.h>

class EglContext {
public:
    // nullptr, with the reason in `error`, when EGL, the surfaceless platform or GLES 3 is missing.
    static std::unique_ptr<EglContext> CreateSurfaceless(std::string& error);
    ~EglContext();
    EglContext(const EglContext&) = delete;
    EglContext& operator=(const EglContext&) = delete;

    bool MakeCurrent() const;
    // "OpenGL ES 3.2 Mesa ... | llvmpipe ...", for logs.
    std::string Description() const;

private:
    EglContext(EGLDisplay display, EGLContext context) : display_(display), context_(context) {}

    EGLDisplay display_;
    EGLContext context_;
};
