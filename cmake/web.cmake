# The browser build's toolchain side (configured through emcmake): FreeType built
# for WebAssembly (tools/web-setup.sh builds it from Debian's source package),
# the fixed face table in place of fontconfig, WebAssembly SIMD for the blit loops.
set(KELMAR_FREETYPE_DIR "${CMAKE_BINARY_DIR}/freetype" CACHE PATH "FreeType built for WebAssembly")
add_library(kelmar_freetype STATIC IMPORTED)
set_target_properties(kelmar_freetype PROPERTIES
  IMPORTED_LOCATION "${KELMAR_FREETYPE_DIR}/lib/libfreetype.a"
  INTERFACE_INCLUDE_DIRECTORIES "${KELMAR_FREETYPE_DIR}/include/freetype2")
set(KELMAR_TEXT_LIBRARIES kelmar_freetype)
set(KELMAR_FONT_MATCH devices/web/web_fonts.cpp)
add_compile_options(-msimd128)
