# Shared build settings and the helpers every folder uses.

add_library(pinroll_options INTERFACE)
target_compile_options(pinroll_options INTERFACE -Wall -Wextra -Wpedantic $<$<BOOL:${PINROLL_WERROR}>:-Werror>)
target_include_directories(pinroll_options INTERFACE ${PROJECT_SOURCE_DIR})
# GCC 12 at -O2 and above warns that std::string concatenations such as ":" + text may overlap in memcpy (GCC bug
# 105651, a false positive inside libstdc++); the check says nothing true about this code base.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pinroll_options INTERFACE $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
if(PINROLL_SANITIZE)
  target_compile_options(pinroll_options INTERFACE -fsanitize=address,undefined -fno-sanitize-recover=all
                                                   -fno-omit-frame-pointer)
  target_link_options(pinroll_options INTERFACE -fsanitize=address,undefined)
endif()
if(PINROLL_DEVELOPMENT_BUILD)
  target_compile_definitions(pinroll_options INTERFACE PINROLL_DEVELOPMENT_BUILD=1)
endif()
target_compile_definitions(pinroll_options INTERFACE PINROLL_VERSION="${PROJECT_VERSION}"
                                                     PINROLL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

# pinroll_library(<target> [EXCLUDE files...] [DEPS ...]): a static library of every .cpp in the current folder but
# those excluded.
function(pinroll_library target)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # Web*.cpp are the browser's platform pieces (emscripten's APIs); only the browser build compiles them.
  if(NOT EMSCRIPTEN)
    list(FILTER sources EXCLUDE REGEX "/Web[^/]*\\.cpp$")
  endif()
  add_library(${target} STATIC ${sources})
  target_link_libraries(${target} PUBLIC pinroll_options ${ARG_DEPS})
endfunction()

# pinroll_tests(<name> [DEPS ...]): one test executable of the *Tests.cpp files in the current folder, labelled
# "unit"; files named *IntegrationTests.cpp form <name>_integration, labelled "integration", and *E2eTests.cpp form
# <name>_e2e, labelled "e2e".
function(pinroll_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
  file(GLOB integration CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*IntegrationTests.cpp)
  file(GLOB e2e CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*E2eTests.cpp)
  file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM support ${all})
  set(unit ${all})
  if(integration OR e2e)
    list(REMOVE_ITEM unit ${integration} ${e2e})
  endif()
  foreach(kind unit integration e2e)
    if(${kind})
      set(target ${name})
      if(NOT kind STREQUAL "unit")
        set(target ${name}_${kind})
      endif()
      add_executable(${target} ${${kind}} ${support})
      target_link_libraries(${target} PRIVATE pinroll_options ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
      gtest_discover_tests(${target} PROPERTIES LABELS ${kind} DISCOVERY_TIMEOUT 60)
    endif()
  endforeach()
endfunction()
