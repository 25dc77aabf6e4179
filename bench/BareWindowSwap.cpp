// The floor for FirstFrameBench: a bare SDL2 + OpenGL program that opens a window as the game's does (720 x 1280,
// OpenGL 3.3 core, double-buffered with a depth buffer, vsync asked for), clears it, swaps once, prints "Frame shown"
// and quits. glClear comes through SDL's own loader, so nothing but SDL and the driver is loaded.
#include <SDL.h>

#include <cstdio>

namespace
{
constexpr int Width = 720;
constexpr int Height = 1280;
constexpr unsigned ColorBufferBit = 0x00004000; // GL_COLOR_BUFFER_BIT
} // namespace

int main(int /*argc*/, char** /*argv*/)
{
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "Cannot start SDL's video: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context)
    {
        std::fprintf(stderr, "Cannot open an OpenGL 3.3 core window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetSwapInterval(1);
    using ClearColorFunction = void (*)(float, float, float, float);
    using ClearFunction = void (*)(unsigned);
    const auto clearColor = reinterpret_cast<ClearColorFunction>(SDL_GL_GetProcAddress("glClearColor"));
    const auto clear = reinterpret_cast<ClearFunction>(SDL_GL_GetProcAddress("glClear"));
    clearColor(0.55f, 0.72f, 0.92f, 1.0f);
    clear(ColorBufferBit);
    SDL_GL_SwapWindow(window);
    std::puts("Frame shown");
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
