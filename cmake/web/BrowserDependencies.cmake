# The browser build's libraries, from the prefix web/build-deps makes (PINROLL_WEB_PREFIX), under the target names the
# desktop build's find_package and pkg_check_modules calls give, so the engine's folders link the same names.
if(NOT EXISTS "${PINROLL_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "PINROLL_WEB_PREFIX must name the prefix web/build-deps made (scripts/web sets it)")
endif()
set(web_include ${PINROLL_WEB_PREFIX}/include)
set(web_lib ${PINROLL_WEB_PREFIX}/lib)

function(pinroll_web_library name)
  cmake_parse_arguments(ARG "" "" "INCLUDE;LIBS;DEFINES" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${ARG_INCLUDE}"
                                           INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
  list(TRANSFORM ARG_LIBS PREPEND ${web_lib}/lib)
  list(TRANSFORM ARG_LIBS APPEND .a)
  set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${ARG_LIBS}")
endfunction()

# Emscripten's own include path carries SDL 1 headers: SDL2's folder goes first, as a plain -I.
pinroll_web_library(SDL2::SDL2 LIBS SDL2)
target_compile_options(SDL2::SDL2 INTERFACE -I${web_include}/SDL2)
pinroll_web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer)
target_compile_options(SDL2_mixer::SDL2_mixer INTERFACE -I${web_include}/SDL2)
# WebGL2 is OpenGL ES 3.0, whose headers come with emscripten; there is no loader to link.
pinroll_web_library(PkgConfig::EPOXY)
pinroll_web_library(PkgConfig::IMGUI INCLUDE "${web_include}/imgui;${web_include}/imgui/backends;${web_include}/stb"
                    LIBS imgui stb DEFINES IMGUI_IMPL_OPENGL_ES3)
pinroll_web_library(PkgConfig::BULLET INCLUDE ${web_include}/bullet LIBS BulletDynamics BulletCollision LinearMath)
pinroll_web_library(SQLite::SQLite3 INCLUDE ${web_include} LIBS sqlite3)
pinroll_web_library(glm::glm INCLUDE ${web_include})
pinroll_web_library(nlohmann_json::nlohmann_json INCLUDE ${web_include})
pinroll_web_library(fmt::fmt INCLUDE ${web_include} DEFINES FMT_HEADER_ONLY)
pinroll_web_library(spdlog::spdlog INCLUDE ${web_include} DEFINES SPDLOG_FMT_EXTERNAL)
pinroll_web_library(CLI11::CLI11 INCLUDE ${web_include})
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# The engine's folders call find_package for some of these themselves; these names answer at once.
foreach(package SDL2_mixer SDL2 glm nlohmann_json fmt spdlog SQLite3 CLI11)
  string(TOLOWER ${package} name)
  file(WRITE ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/${name}-config.cmake "# defined by BrowserDependencies.cmake\n")
endforeach()

# Compiling for the browser: C++ exceptions as WebAssembly exceptions; libc++ 13 has coroutines only under
# <experimental/coroutine>, whose use clang 14 flags as deprecated; the JavaScript in EM_ASM names its arguments $0,
# $1, which -Wpedantic takes for C++ names.
add_compile_options(-fwasm-exceptions)
target_compile_options(pinroll_options INTERFACE -Wno-deprecated-experimental-coroutine
                                                 -Wno-dollar-in-identifier-extension
                                                 -Wno-gnu-zero-variadic-macro-arguments)
# What the platform layer does differently in a browser (no write-ahead log, no hard links) keys on this.
add_compile_definitions(PINROLL_WEB)
add_link_options(-fwasm-exceptions)
