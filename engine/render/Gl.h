#pragma once

// The OpenGL API the renderer draws with: through libepoxy's loader on the desktop; in the browser WebGL2, which is
// OpenGL ES 3.0, declared by emscripten's own headers and bound without a loader.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
