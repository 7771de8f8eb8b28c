# The browser build's programs: the page on the browser device, and the replay
# tool and the text probe on the headless device, run by Node.

# Node programs: the machine's file system, memory that grows, main's return ends the process.
set(KELMAR_NODE_LINK -sENVIRONMENT=node -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1)
target_link_options(kelmar-replay PRIVATE ${KELMAR_NODE_LINK})

add_executable(victory_text tests/web/victory_text.cpp)
target_include_directories(victory_text PRIVATE tests/support)
target_link_libraries(victory_text PRIVATE kelmar_core kelmar_device_headless)
target_link_options(victory_text PRIVATE ${KELMAR_NODE_LINK})

# The page: index.html with kelmar.js, kelmar.wasm and kelmar.data (the sheets and
# the fonts, packed by Emscripten's file packager at the paths the program opens).
set(KELMAR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
set(KELMAR_FONT_DIR /usr/share/fonts/truetype/liberation2)
add_executable(kelmar_page cli/web_main.cpp)
target_link_libraries(kelmar_page PRIVATE kelmar_cli kelmar_core kelmar_device_web)
# ASYNCIFY instruments only the direct calls that lead to the yields (main, WinMain,
# PeekMessageA, DevicePumpEvents; GameFrame, GetTickCount and the pacer down to
# DeviceSleepUntil) and to the fetch of a demo (main): the yield is never reached
# through a function pointer, such as the window procedure. A list of names would depend on
# what the optimizer inlines first; this needs none, and is as small (the wasm
# about 0.72 of its size with everything instrumented).
target_link_options(kelmar_page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  -sASYNCIFY "-sASYNCIFY_IMPORTS=['WebYield','WebFetchDemo']" -sASYNCIFY_IGNORE_INDIRECT
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf@${KELMAR_FONT_DIR}/LiberationSans-Bold.ttf"
  "SHELL:--preload-file ${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf@${KELMAR_FONT_DIR}/LiberationSans-Regular.ttf")
# The file packager takes a folder's files in the order the file system lists them; named one
# by one in the order of their names, they are packed alike from any checkout.
file(GLOB KELMAR_SHEETS CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/data data/*.bmp data/sounds/*.wav)
list(SORT KELMAR_SHEETS)
foreach(sheet ${KELMAR_SHEETS})
  target_link_options(kelmar_page PRIVATE "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/data/${sheet}@/data/${sheet}")
  set_property(TARGET kelmar_page APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/data/${sheet})
endforeach()
set_target_properties(kelmar_page PROPERTIES OUTPUT_NAME kelmar RUNTIME_OUTPUT_DIRECTORY ${KELMAR_PAGE_DIR})
add_custom_command(TARGET kelmar_page POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DJS=${KELMAR_PAGE_DIR}/kelmar.js -DDATA=${KELMAR_PAGE_DIR}/kelmar.data
          -P ${CMAKE_SOURCE_DIR}/cmake/web-package-id.cmake VERBATIM)
configure_file(devices/web/kelmar.html ${KELMAR_PAGE_DIR}/index.html COPYONLY)
# The generators are desktop tools; the page packs the sheets and sounds they made.
set_target_properties(spritegen soundgen tool_bytes PROPERTIES EXCLUDE_FROM_ALL TRUE)

# The benchmark of the ways to yield (bench/web/run.sh runs it beside the page).
add_executable(yield_probe bench/web/yield_probe.cpp)
target_link_options(yield_probe PRIVATE -sENVIRONMENT=web -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['YieldThroughTimeout','YieldThroughMessage']")
set_target_properties(yield_probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench/web)
configure_file(bench/web/yield_probe.html ${CMAKE_BINARY_DIR}/bench/web/yield_probe.html COPYONLY)
