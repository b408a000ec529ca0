// WebGL 2 is OpenGL ES 3.0, which lacks a few desktop entry points the renderer asks for by name;
// these give them in ES terms, with the desktop's signatures.
#include <GLES3/gl3.h>
#include <cstring>

namespace engine::gl {
namespace {
void clearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
} // namespace

void* webProcAddress(const char* name) {
    if (std::strcmp(name, "glClearDepth") == 0)
        return reinterpret_cast<void*>(&clearDepth);
    return nullptr;
}

} // namespace engine::gl
