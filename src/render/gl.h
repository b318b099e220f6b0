#pragma once
// The OpenGL entry points. Mesa's libGL exports every core function, so they are linked
// directly rather than looked up at run time.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>
