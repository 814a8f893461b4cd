/*
 * Builds a GL program from a vertex and a fragment source and sets its uniforms by name. Build
 * gives both stages and the link to the driver before asking for a result, and makes an object
 * only from a linked program, which that object then owns. Each Set finds its uniform through
 * Location's cache. The glUniform calls write to the program in use, so Use must come before Set.
 */
#include "engine/render/gl/ShaderProgram.h"

#include <glm/gtc/type_ptr.hpp>

#include <vector>

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length) : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and is 0 without a log; one byte at least keeps data() a
    // terminated string.
    std::vector<char> log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Hands back the shader whether or not it compiled: a broken stage makes the link fail, and Build
// looks for the cause then.
GLuint Compile(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

// Empty when the stage compiled.
std::string CompileError(GLuint shader) {
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    return ok ? std::string() : InfoLog(shader, false);
}

}  // namespace

// Each status query waits for the driver to finish (in a browser, for the GPU process): only the
// link's is asked for, and the stages' only once the link has failed.
std::unique_ptr<ShaderProgram> ShaderProgram::Build(const std::string& name, const std::string& vertexSource,
                                                    const std::string& fragmentSource, std::string& error) {
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource);
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // With errors in both stages, the message carries the vertex stage's log alone.
        if (const std::string log = CompileError(vs); !log.empty()) {
            error = "shader '" + name + "': vertex stage does not compile: " + log;
        } else if (const std::string fragmentLog = CompileError(fs); !fragmentLog.empty()) {
            error = "shader '" + name + "': fragment stage does not compile: " + fragmentLog;
        } else {
            error = "shader '" + name + "' does not link: " + InfoLog(program, true);
        }
    }
    // GL only marks an attached shader for deletion and frees it with its program, so this suits
    // both outcomes.
    glDeleteShader(vs);
    glDeleteShader(fs);
    if (!ok) {
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::~ShaderProgram() { glDeleteProgram(program_); }

GLint ShaderProgram::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    // A missing uniform's -1 is cached too, and glUniform ignores location -1.
    if (it == locations_.end()) it = locations_.emplace(uniform, glGetUniformLocation(program_, uniform)).first;
    return it->second;
}

void ShaderProgram::Set(const char* uniform, float v) { glUniform1f(Location(uniform), v); }
void ShaderProgram::Set(const char* uniform, int v) { glUniform1i(Location(uniform), v); }
void ShaderProgram::Set(const char* uniform, Vec2 v) { glUniform2f(Location(uniform), v.x, v.y); }
void ShaderProgram::Set(const char* uniform, Vec3 v) { glUniform3f(Location(uniform), v.x, v.y, v.z); }
void ShaderProgram::Set(const char* uniform, Vec4 v) { glUniform4f(Location(uniform), v.x, v.y, v.z, v.w); }
void ShaderProgram::Set(const char* uniform, const glm::mat3& m) {
    // No transpose: glm stores matrices column by column, as GL reads them.
    glUniformMatrix3fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::Set(const char* uniform, const Mat4& m) {
    glUniformMatrix4fv(Location(uniform), 1, GL_FALSE, glm::value_ptr(m));
}
