/*
 * Defines the GL entry points as global pointers that start null and fills them through load,
 * which has to run before they are called.
 */
#include "engine/render/GL.h"

#define TB_GL_DEFINE(type, name) type tb_##name = nullptr;
TB_GL_FUNCTIONS(TB_GL_DEFINE)
#undef TB_GL_DEFINE

namespace engine::gl {

#ifdef __EMSCRIPTEN__
void* webProcAddress(const char* name); // web/WebGLEntryPoints.cpp: what WebGL 2 names otherwise
#else
inline void* webProcAddress(const char*) { return nullptr; }
#endif

// Asks webProcAddress first, then getProc. A miss does not stop the loop: the other entries are
// still filled, and the first missing name is returned, or null when all were found.
const char* load(void* (*getProc)(const char*)) {
    const char* missing = nullptr;
#define TB_GL_LOAD(type, name)                                                                               \
    tb_##name = reinterpret_cast<type>(webProcAddress(#name) ? webProcAddress(#name) : getProc(#name));      \
    if (!tb_##name && !missing)                                                                              \
        missing = #name;
    TB_GL_FUNCTIONS(TB_GL_LOAD)
#undef TB_GL_LOAD
    return missing;
}

} // namespace engine::gl
