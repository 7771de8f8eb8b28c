# The Windows build's host side (configured with cmake/mingw-w64.cmake): SDL2 and
# FreeType built for mingw (tools/windows.sh builds them from Debian's source
# packages into KELMAR_WINDOWS_PREFIX), the layer's files on the system's own calls
# and a fixed table of the fonts shipped beside the program.
set(KELMAR_WINDOWS_PREFIX "" CACHE PATH "SDL2 and FreeType built for Windows")
# SDL2 without its pkg-config flags: they rename main to SDL_main and link SDL's own
# WinMain, and the process entry here is the program's main. The import library is a delay-load
# one (tools/windows.sh makes it): SDL2.dll is loaded at the first call into it, so that the
# game started without it can say so.
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${KELMAR_WINDOWS_PREFIX}/include/SDL2"
  INTERFACE_COMPILE_DEFINITIONS SDL_MAIN_HANDLED
  INTERFACE_LINK_LIBRARIES "${KELMAR_WINDOWS_PREFIX}/lib/libSDL2.delay.a")
add_library(kelmar_freetype STATIC IMPORTED)
set_target_properties(kelmar_freetype PROPERTIES
  IMPORTED_LOCATION "${KELMAR_WINDOWS_PREFIX}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELMAR_WINDOWS_PREFIX}/include/freetype2")
set(KELMAR_TEXT_LIBRARIES kelmar_freetype)
set(KELMAR_FONT_MATCH platform/host/windows/font_match.cpp)
set(KELMAR_HOST_FILES platform/host/windows/host.cpp)
# The C++ and threads runtimes go into the programs, so that only SDL2.dll ships beside them.
add_link_options(-static)
# The programs' Windows resources: group icon 101 made from app/icon.ico (which spritegen writes
# from the same colors as the layer's resource 101), the version, and the manifest (per-monitor
# DPI awareness, UTF-8 as the active code page, long paths, the systems it was made for).
enable_language(RC)
function(kelmar_windows_resources TARGET IDENTITY DESCRIPTION)
  set(KELMAR_RC_NAME ${TARGET})
  set(KELMAR_RC_FILE ${TARGET}.exe)
  set(KELMAR_RC_IDENTITY ${IDENTITY})
  set(KELMAR_RC_DESCRIPTION ${DESCRIPTION})
  set(KELMAR_RC_ICON ${CMAKE_SOURCE_DIR}/app/icon.ico)
  set(folder ${CMAKE_BINARY_DIR}/windows)
  set(KELMAR_RC_MANIFEST ${folder}/${TARGET}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/program.manifest.in ${KELMAR_RC_MANIFEST} @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/dist/windows/program.rc.in ${folder}/${TARGET}.rc @ONLY)
  set_source_files_properties(${folder}/${TARGET}.rc PROPERTIES OBJECT_DEPENDS "${KELMAR_RC_ICON};${KELMAR_RC_MANIFEST}")
  target_sources(${TARGET} PRIVATE ${folder}/${TARGET}.rc)
endfunction()
