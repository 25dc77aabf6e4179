# The browser build's two programs, linked with what the desktop executable links:
# - pinroll.js, the headless runner: the desktop's command line under node, on the real file system (NODERAWFS);
# - the page, page/index.{html,js,wasm,data}: the game in the browser's own frame loop, with the content and the font
#   preloaded and the saved progress on IndexedDB, beside the page's scripts, manifest, icons and service worker.
get_target_property(pinroll_libraries pinroll LINK_LIBRARIES)
# emmalloc: the smaller allocator (the game allocates little once a level is built). SDL's audio calls two of
# emscripten's JavaScript helpers that nothing else pulls in: the audio context that starts on the first touch, and
# dynCall for its callback.
set(browser_link_options -sALLOW_MEMORY_GROWTH=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sMALLOC=emmalloc
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/audio-library-functions.json)
target_link_options(pinroll PRIVATE ${browser_link_options} -sNODERAWFS=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)

set(web ${PROJECT_SOURCE_DIR}/web)
# Renderer::DefaultFont, which the page preloads at the same path.
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(page ${CMAKE_BINARY_DIR}/page)
add_executable(pinroll_page BrowserMain.cpp CommandLine.cpp GameRun.cpp WindowClient.cpp SdlWindowClient.cpp
                            AudioModule.cpp)
target_link_libraries(pinroll_page PRIVATE ${pinroll_libraries})
set_target_properties(pinroll_page PROPERTIES OUTPUT_NAME index SUFFIX .html RUNTIME_OUTPUT_DIRECTORY ${page})
target_link_options(pinroll_page PRIVATE
  ${browser_link_options} -lidbfs.js -sENVIRONMENT=web -sMINIFY_HTML=0 --shell-file ${web}/shell.html
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${font}@${font}")
# The page's own files are copied and listed after every link, so a change to one of them links again.
set_property(TARGET pinroll_page APPEND PROPERTY LINK_DEPENDS ${web}/shell.html ${web}/page.js
  ${web}/manifest.webmanifest ${web}/make-icons.js ${web}/service-worker.js ${web}/make-service-worker.cmake)

# The page's own files, and the service worker that keeps every file of the page for a visit without the network.
add_custom_command(TARGET pinroll_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${web}/page.js ${web}/manifest.webmanifest ${page}
  COMMAND node ${web}/make-icons.js ${page}/icons 192 512
  COMMAND ${CMAKE_COMMAND} -DPAGE=${page} -DTEMPLATE=${web}/service-worker.js -P ${web}/make-service-worker.cmake
  VERBATIM)
