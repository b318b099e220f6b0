#pragma once
// The OpenGL entry points. Mesa's libGL exports every core function, so they are linked
// directly rather than looked up at run time. In a page the context is WebGL 2 (OpenGL ES 3.0),
// whose header has the same calls save the double-precision depth clear.
#if defined(__EMSCRIPTEN__)
#include <GLES3/gl3.h>
inline void glClearDepth(double depth) { glClearDepthf(static_cast<GLfloat>(depth)); }
#else
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>
#endif
