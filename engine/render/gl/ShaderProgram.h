#pragma once
// A linked GLSL ES program and the locations of its uniforms, looked up once.
#include <GLES3/gl3.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Color.h"
#include "engine/core/Math.h"

class ShaderProgram {
public:
    // nullptr, with the compiler's or linker's log in `error`, when the sources do not build.
    static std::unique_ptr<ShaderProgram> Build(const std::string& name, const std::string& vertexSource,
                                                const std::string& fragmentSource, std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const { glUseProgram(program_); }

    // Setting a uniform the program does not have (optimised away) does nothing.
    void Set(const char* uniform, float v);
    void Set(const char* uniform, int v);
    void Set(const char* uniform, Vec2 v);
    void Set(const char* uniform, Vec3 v);
    void Set(const char* uniform, Vec4 v);
    void Set(const char* uniform, Color c) { Set(uniform, c.ToVec4()); }
    void Set(const char* uniform, const glm::mat3& m);
    void Set(const char* uniform, const Mat4& m);

private:
    explicit ShaderProgram(GLuint program) : program_(program) {}
    GLint Location(const char* uniform);

    GLuint program_;
    std::unordered_map<std::string, GLint> locations_;
};
