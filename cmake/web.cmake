# The WebAssembly builds (configured through emcmake): the page, on the browser
# device, and kelmar-replay and the text probe on the headless device, run by Node.
# No SDL, no fontconfig (a fixed face table instead), no threads.
set(KELMAR_FREETYPE_DIR "${CMAKE_BINARY_DIR}/freetype" CACHE PATH
    "FreeType built for WebAssembly (tools/web-setup.sh builds it there)")
add_library(kelmar_freetype STATIC IMPORTED)
set_target_properties(kelmar_freetype PROPERTIES
  IMPORTED_LOCATION "${KELMAR_FREETYPE_DIR}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELMAR_FREETYPE_DIR}/include/freetype2")

# The blit loops' vectors become WebAssembly SIMD.
add_compile_options(-msimd128)

file(GLOB KELMAR_WEB_CORE_SOURCES CONFIGURE_DEPENDS
  app/*.cpp gfx/*.cpp input/*.cpp sound/*.cpp game/*.cpp platform/*.cpp)
list(REMOVE_ITEM KELMAR_WEB_CORE_SOURCES ${CMAKE_SOURCE_DIR}/platform/font_match.cpp)
list(APPEND KELMAR_WEB_CORE_SOURCES platform/web/web_fonts.cpp)
add_library(kelmar_core OBJECT ${KELMAR_WEB_CORE_SOURCES})
target_include_directories(kelmar_core PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(kelmar_core PUBLIC kelmar_freetype)

file(GLOB KELMAR_HEADLESS_SOURCES CONFIGURE_DEPENDS platform/headless/*.cpp)
add_library(kelmar_device_headless OBJECT ${KELMAR_HEADLESS_SOURCES})
target_link_libraries(kelmar_device_headless PUBLIC kelmar_core)

# Node programs: the real file system, memory that grows, and main's return ends the process.
set(KELMAR_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

add_executable(kelmar-replay tools/replay/replay_main.cpp tools/replay/state_trace.cpp
  tools/replay/input_script.cpp tools/replay/replay_options.cpp)
target_include_directories(kelmar-replay PRIVATE tools/replay)
target_link_libraries(kelmar-replay PRIVATE kelmar_core kelmar_device_headless)
target_link_options(kelmar-replay PRIVATE ${KELMAR_NODE_LINK})

add_executable(victory_text tests/web/victory_text.cpp)
target_include_directories(victory_text PRIVATE tests/support)
target_link_libraries(victory_text PRIVATE kelmar_core kelmar_device_headless)
target_link_options(victory_text PRIVATE ${KELMAR_NODE_LINK})

# The page: kelmar.html with kelmar.js, kelmar.wasm and kelmar.data (the sheets and
# the fonts, packed by Emscripten's file packager at the paths the program opens).
set(KELMAR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(KELMAR_FONT_DIR /usr/share/fonts/truetype/liberation2)
add_executable(kelmar platform/web/web_device.cpp platform/web/web_input.cpp
  platform/web/web_audio.cpp platform/web/web_main.cpp)
target_link_libraries(kelmar PRIVATE kelmar_core)
# ASYNCIFY instruments only the calls that lead from the entry to the pump's yield
# (names as the wasm name section spells them).
set(KELMAR_ASYNCIFY_ONLY main WinMain\(*\) PeekMessageA\(*\) DevicePumpEvents\(\))
list(JOIN KELMAR_ASYNCIFY_ONLY "','" KELMAR_ASYNCIFY_ONLY_TEXT)
target_link_options(kelmar PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY -sASYNCIFY_IMPORTS=['WebYield'] "-sASYNCIFY_ONLY=['${KELMAR_ASYNCIFY_ONLY_TEXT}']"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf@${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf"
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf@${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf")
set_target_properties(kelmar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMAR_PAGE_DIR})
set_property(TARGET kelmar APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data)
configure_file(platform/web/kelmar.html ${KELMAR_PAGE_DIR}/index.html COPYONLY)
