# The Debian package, made by CPack from the install rules: `cpack -G DEB` in a
# build configured with CMAKE_INSTALL_PREFIX=/usr (tools/package.sh does it).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelmar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_PACKAGE_VENDOR "The Kelmar developers")
set(CPACK_PACKAGE_CONTACT "The Kelmar developers <developers@kelmar.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade space shooter with waves of enemies and a boss")
set(CPACK_PACKAGE_DESCRIPTION [[Kelmar is a full-screen arcade space shooter. Your ship sits at the
bottom of the screen; four timed waves of enemies come down from the top,
wander over the upper half and shoot straight down, and a boss follows.
Three weapons, sparks, explosions, a star field and a health bar.
.
It is played with the keyboard or a joystick, runs at up to 100 frames a
second, counts everything in frames and plays the same game for the same
input. It keeps its files (screenshots taken with F12) in the player's own
data folder.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A cross build packs for the machine it builds for: dpkg's name of the compiler's target.
if(CMAKE_CROSSCOMPILING)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE KELMAR_TARGET_TYPE
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND dpkg-architecture -t ${KELMAR_TARGET_TYPE} -q DEB_HOST_ARCH
    OUTPUT_VARIABLE KELMAR_DEB_ARCH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(KELMAR_DEB_ARCH)
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KELMAR_DEB_ARCH})
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The faces the game draws its texts with; the X core fonts its error box uses
# are only recommended, as Debian has it for X font packages (apt installs
# recommended packages unless told otherwise).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-base")
set(CPACK_STRIP_FILES ON)
# Files get root ownership and the usual modes whoever builds the package.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
