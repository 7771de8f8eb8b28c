# The WebAssembly builds (configured through emcmake): the page on the browser
# device, and kelmar-replay and the text probe on the headless device, run by Node.
# Not built here: the desktop device, fontconfig (a fixed face table instead), threads.
set(KELMAR_FREETYPE_DIR "${CMAKE_BINARY_DIR}/freetype" CACHE PATH
    "FreeType built for WebAssembly (tools/web-setup.sh builds it there)")
add_library(kelmar_freetype STATIC IMPORTED)
set_target_properties(kelmar_freetype PROPERTIES
  IMPORTED_LOCATION "${KELMAR_FREETYPE_DIR}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELMAR_FREETYPE_DIR}/include/freetype2")

# The blit loops' vectors become WebAssembly SIMD.
add_compile_options(-msimd128)

add_library(kelmar_program OBJECT
  app/icon_resource.cpp app/shell.cpp
  gfx/bitmap.cpp gfx/display.cpp gfx/draw.cpp gfx/files.cpp gfx/screenshot.cpp
  input/input.cpp input/joystick.cpp
  sound/sound.cpp sound/wavefile.cpp
  game/effects.cpp game/enemies.cpp game/frame.cpp game/level.cpp game/objects.cpp
  game/player.cpp game/random.cpp game/shots.cpp game/world.cpp)
target_include_directories(kelmar_program PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)

add_library(kelmar_platform OBJECT
  platform/codepage.cpp platform/ddraw.cpp platform/dinput.cpp platform/dsound.cpp
  platform/fault.cpp platform/files.cpp platform/gdi.cpp platform/gdi_dib.cpp
  platform/gdi_text.cpp platform/mixer.cpp platform/pixel_ops.cpp platform/system.cpp
  platform/window.cpp platform/web/web_fonts.cpp)
target_include_directories(kelmar_platform PUBLIC ${CMAKE_SOURCE_DIR}/platform)
target_link_libraries(kelmar_platform PUBLIC kelmar_freetype)

add_library(kelmar_device_headless OBJECT platform/headless/headless_audio.cpp
  platform/headless/headless_device.cpp platform/headless/headless_joystick.cpp)
target_include_directories(kelmar_device_headless PUBLIC ${CMAKE_SOURCE_DIR}/platform)

add_library(kelmar_device_web OBJECT platform/web/web_device.cpp platform/web/web_input.cpp
  platform/web/web_audio.cpp platform/web/web_joystick.cpp)
target_include_directories(kelmar_device_web PUBLIC ${CMAKE_SOURCE_DIR}/platform)

add_library(kelmar_cli STATIC cli/options.cpp cli/input_script.cpp cli/state_trace.cpp)
target_include_directories(kelmar_cli PUBLIC ${CMAKE_SOURCE_DIR}/cli ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/platform)
target_compile_definitions(kelmar_cli PRIVATE KELMAR_VERSION="${PROJECT_VERSION}")

# Node programs: the machine's file system, memory that grows, main's return ends the process.
set(KELMAR_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)

add_executable(kelmar-replay tools/replay/replay_main.cpp tools/replay/replay_options.cpp)
target_include_directories(kelmar-replay PRIVATE tools/replay)
target_link_libraries(kelmar-replay PRIVATE kelmar_cli kelmar_program kelmar_platform kelmar_device_headless)
target_link_options(kelmar-replay PRIVATE ${KELMAR_NODE_LINK})

add_executable(victory_text tests/web/victory_text.cpp)
target_include_directories(victory_text PRIVATE tests/support)
target_link_libraries(victory_text PRIVATE kelmar_program kelmar_platform kelmar_device_headless)
target_link_options(victory_text PRIVATE ${KELMAR_NODE_LINK})

# The page: index.html with kelmar.js, kelmar.wasm and kelmar.data (the sheets and
# the fonts, packed by Emscripten's file packager at the paths the program opens).
set(KELMAR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(KELMAR_FONT_DIR /usr/share/fonts/truetype/liberation2)
add_executable(kelmar platform/web/web_main.cpp)
target_link_libraries(kelmar PRIVATE kelmar_program kelmar_platform kelmar_device_web)
# ASYNCIFY instruments only the direct calls that lead to the pump's yield (main,
# WinMain, PeekMessageA, DevicePumpEvents): the yield is never reached through a
# function pointer, such as the window procedure. A list of names would depend on
# what the optimizer inlines first; this needs none, and is as small (727 kB of
# wasm against 1011 kB for everything instrumented).
target_link_options(kelmar PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY -sASYNCIFY_IMPORTS=['WebYield'] -sASYNCIFY_IGNORE_INDIRECT
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data@/data"
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf@${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf"
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf@${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf")
set_target_properties(kelmar PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${KELMAR_PAGE_DIR})
file(GLOB KELMAR_SHEETS CONFIGURE_DEPENDS data/*)
set_property(TARGET kelmar APPEND PROPERTY LINK_DEPENDS ${KELMAR_SHEETS})
configure_file(platform/web/kelmar.html ${KELMAR_PAGE_DIR}/index.html COPYONLY)
