/*
 * One X-macro list drives the function table: expanded here it declares a tb_ pointer for each
 * entry point, and GL.cpp expands it again to define and to load them. The #defines further down
 * map the usual gl names to those pointers, so a call written as glClear(mask) goes through
 * tb_glClear. The tb_ prefix keeps the variables from clashing with functions that a linked GL
 * library exports under the plain names. The pointers start out null, so gl::load has to run, with
 * the context current, before the first GL call.
 */
#pragma once
// OpenGL 3.3 core entry points, looked up at run time through the window's context (as a phone
// build would have to), so the code never relies on what one GL library exports. Only files in
// engine/render include this.
#include <GL/glcorearb.h>

// Each row hands X a pointer type and the plain GL name, with no separator, so X must supply its
// own semicolon. A new entry point needs two edits: a row here and a matching #define below. The
// row alone leaves the plain name without its mapping to the pointer, and the #define alone names
// a tb_ variable that was never declared. The spelling matters beyond compiling, since load passes
// the name as text to getProc, and the type must fit the function because load casts to it
// unchecked. Row order decides which missing name load reports.
#define TB_GL_FUNCTIONS(X)                                                                                   \
    X(PFNGLGETSTRINGPROC, glGetString)                                                                       \
    X(PFNGLGETERRORPROC, glGetError)                                                                         \
    X(PFNGLGETINTEGERVPROC, glGetIntegerv)                                                                   \
    X(PFNGLCLEARPROC, glClear)                                                                               \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                                     \
    X(PFNGLCLEARDEPTHPROC, glClearDepth)                                                                     \
    X(PFNGLVIEWPORTPROC, glViewport)                                                                         \
    X(PFNGLSCISSORPROC, glScissor)                                                                           \
    X(PFNGLENABLEPROC, glEnable)                                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                           \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                                       \
    X(PFNGLBLENDFUNCSEPARATEPROC, glBlendFuncSeparate)                                                       \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                                       \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                                       \
    X(PFNGLCULLFACEPROC, glCullFace)                                                                         \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                                       \
    X(PFNGLPOLYGONOFFSETPROC, glPolygonOffset)                                                               \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                                   \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                                     \
    X(PFNGLREADBUFFERPROC, glReadBuffer)                                                                     \
    X(PFNGLFINISHPROC, glFinish)                                                                             \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                                   \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                             \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                                   \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                               \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                                     \
    X(PFNGLTEXSUBIMAGE2DPROC, glTexSubImage2D)                                                               \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                               \
    X(PFNGLGENERATEMIPMAPPROC, glGenerateMipmap)                                                             \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                                 \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                                 \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                                   \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                                         \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                                 \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                               \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                                 \
    X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)                                                     \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                                   \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                                 \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                                       \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                                     \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                                       \
    X(PFNGLUNIFORM1FPROC, glUniform1f)                                                                       \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                                       \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                                       \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                                       \
    X(PFNGLUNIFORM3FVPROC, glUniform3fv)                                                                     \
    X(PFNGLUNIFORM4FVPROC, glUniform4fv)                                                                     \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                           \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                                     \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                           \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                                     \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                               \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                                     \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                                     \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                               \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                           \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                                     \
    X(PFNGLDRAWELEMENTSPROC, glDrawElements)                                                                 \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                               \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)

// Joins the prefix to the name, so X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC
// tb_glClear;". It has to be extern because several source files include this header while the
// variable may be defined only once, which GL.cpp does with the same list. The pointer types come
// from glcorearb.h and carry the platform's calling convention.
#define TB_GL_DECLARE(type, name) extern type tb_##name;
// Expanded at global scope, so the renamed calls resolve from inside any namespace. The renaming
// #defines that follow are written out by hand because a macro cannot produce preprocessor
// directives. They take no parameters, so a bare name also works as a value: "if
// (glDeleteProgram)" tests whether the pointer was loaded.
TB_GL_FUNCTIONS(TB_GL_DECLARE)
#undef TB_GL_DECLARE

#define glGetString tb_glGetString
#define glGetError tb_glGetError
#define glGetIntegerv tb_glGetIntegerv
#define glClear tb_glClear
#define glClearColor tb_glClearColor
#define glClearDepth tb_glClearDepth
#define glViewport tb_glViewport
#define glScissor tb_glScissor
#define glEnable tb_glEnable
#define glDisable tb_glDisable
#define glBlendFunc tb_glBlendFunc
#define glBlendFuncSeparate tb_glBlendFuncSeparate
#define glDepthFunc tb_glDepthFunc
#define glDepthMask tb_glDepthMask
#define glCullFace tb_glCullFace
#define glFrontFace tb_glFrontFace
#define glPolygonOffset tb_glPolygonOffset
#define glPixelStorei tb_glPixelStorei
#define glReadPixels tb_glReadPixels
#define glReadBuffer tb_glReadBuffer
#define glFinish tb_glFinish
#define glGenTextures tb_glGenTextures
#define glDeleteTextures tb_glDeleteTextures
#define glBindTexture tb_glBindTexture
#define glActiveTexture tb_glActiveTexture
#define glTexImage2D tb_glTexImage2D
#define glTexSubImage2D tb_glTexSubImage2D
#define glTexParameteri tb_glTexParameteri
#define glGenerateMipmap tb_glGenerateMipmap
#define glCreateShader tb_glCreateShader
#define glShaderSource tb_glShaderSource
#define glCompileShader tb_glCompileShader
#define glGetShaderiv tb_glGetShaderiv
#define glGetShaderInfoLog tb_glGetShaderInfoLog
#define glDeleteShader tb_glDeleteShader
#define glCreateProgram tb_glCreateProgram
#define glAttachShader tb_glAttachShader
#define glBindAttribLocation tb_glBindAttribLocation
#define glLinkProgram tb_glLinkProgram
#define glGetProgramiv tb_glGetProgramiv
#define glGetProgramInfoLog tb_glGetProgramInfoLog
#define glDeleteProgram tb_glDeleteProgram
#define glUseProgram tb_glUseProgram
#define glGetUniformLocation tb_glGetUniformLocation
#define glUniform1i tb_glUniform1i
#define glUniform1f tb_glUniform1f
#define glUniform2f tb_glUniform2f
#define glUniform3f tb_glUniform3f
#define glUniform4f tb_glUniform4f
#define glUniform3fv tb_glUniform3fv
#define glUniform4fv tb_glUniform4fv
#define glUniformMatrix4fv tb_glUniformMatrix4fv
#define glGenVertexArrays tb_glGenVertexArrays
#define glDeleteVertexArrays tb_glDeleteVertexArrays
#define glBindVertexArray tb_glBindVertexArray
#define glGenBuffers tb_glGenBuffers
#define glDeleteBuffers tb_glDeleteBuffers
#define glBindBuffer tb_glBindBuffer
#define glBufferData tb_glBufferData
#define glBufferSubData tb_glBufferSubData
#define glVertexAttribPointer tb_glVertexAttribPointer
#define glEnableVertexAttribArray tb_glEnableVertexAttribArray
#define glDrawArrays tb_glDrawArrays
#define glDrawElements tb_glDrawElements
#define glDrawElementsInstanced tb_glDrawElementsInstanced
#define glVertexAttribDivisor tb_glVertexAttribDivisor

namespace engine::gl {
/// Loads every entry point above with `getProc` (the window's SDL_GL_GetProcAddress). Returns
/// the name of the first one missing, or nullptr when all were found.
const char* load(void* (*getProc)(const char*));
} // namespace engine::gl
