# Installing: the layout of a Debian game. With CMAKE_INSTALL_PREFIX=/usr the
# launcher goes to /usr/games, the binaries to /usr/lib/games/kelmar and the
# sheets and sounds to /usr/share/games/kelmar/data; the desktop entry, icons, metainfo,
# man pages and copyright where a desktop and the man command look for them.
include(GNUInstallDirs)

set(KELMAR_INSTALL_GAMESDIR games CACHE STRING "Launcher folder, below the prefix")
set(KELMAR_INSTALL_LIBEXECDIR lib/games/kelmar CACHE STRING "Binaries folder, below the prefix")
set(KELMAR_INSTALL_DATADIR ${CMAKE_INSTALL_DATAROOTDIR}/games/kelmar CACHE STRING "Sheets folder (holds data/), below the prefix")

set(KELMAR_DIST ${CMAKE_SOURCE_DIR}/dist)
# The man pages and the desktop entry name the installed folders (a desktop
# session's PATH need not hold the games folder).
foreach(dir GAMESDIR LIBEXECDIR DATADIR)
  set(KELMAR_FULL_${dir} ${CMAKE_INSTALL_PREFIX}/${KELMAR_INSTALL_${dir}})
endforeach()
configure_file(${KELMAR_DIST}/${KELMAR_APP_ID}.desktop.in ${CMAKE_BINARY_DIR}/dist/${KELMAR_APP_ID}.desktop @ONLY)

# The launcher finds the rest from its own place, relative to the prefix.
file(RELATIVE_PATH KELMAR_LAUNCHER_TO_PREFIX /prefix/${KELMAR_INSTALL_GAMESDIR} /prefix)
configure_file(${KELMAR_DIST}/kelmar.sh.in ${CMAKE_BINARY_DIR}/dist/kelmar @ONLY)

install(TARGETS kelmar kelmar-replay RUNTIME DESTINATION ${KELMAR_INSTALL_LIBEXECDIR})
# A stripped install (cmake --install --strip) also drops the compiler's notes, as dh_strip does.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program kelmar kelmar-replay)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${KELMAR_INSTALL_LIBEXECDIR}/\${program}\")
    endforeach()
  endif()")
install(PROGRAMS ${CMAKE_BINARY_DIR}/dist/kelmar DESTINATION ${KELMAR_INSTALL_GAMESDIR})
# kelmar-replay is the launcher under another name: run where the folder it was started in holds
# no data/, it finds the installed sheets through the per-user folder as the game does.
file(CREATE_LINK kelmar ${CMAKE_BINARY_DIR}/dist/kelmar-replay SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/dist/kelmar-replay DESTINATION ${KELMAR_INSTALL_GAMESDIR})

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data DESTINATION ${KELMAR_INSTALL_DATADIR} FILES_MATCHING PATTERN "*.bmp" PATTERN "*.wav")

install(FILES ${CMAKE_BINARY_DIR}/dist/${KELMAR_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${KELMAR_DIST}/${KELMAR_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${KELMAR_DIST}/icons/kelmar-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${size}x${size}/apps RENAME kelmar.png)
endforeach()

# Man pages compressed as Debian wants them: gzip -9n, no name or time inside.
find_program(KELMAR_GZIP gzip REQUIRED)
set(KELMAR_COMPRESSED)
configure_file(${KELMAR_DIST}/kelmar.6.in ${CMAKE_BINARY_DIR}/dist/kelmar.6 @ONLY)
configure_file(${KELMAR_DIST}/kelmar-replay.6.in ${CMAKE_BINARY_DIR}/dist/kelmar-replay.6 @ONLY)
foreach(file kelmar.6 kelmar-replay.6)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/${file}.gz
    COMMAND ${KELMAR_GZIP} -9nf ${CMAKE_BINARY_DIR}/dist/${file} -k
    DEPENDS ${CMAKE_BINARY_DIR}/dist/${file} VERBATIM)
  list(APPEND KELMAR_COMPRESSED ${CMAKE_BINARY_DIR}/dist/${file}.gz)
endforeach()
add_custom_target(kelmar_dist ALL DEPENDS ${KELMAR_COMPRESSED})
install(FILES ${CMAKE_BINARY_DIR}/dist/kelmar.6.gz ${CMAKE_BINARY_DIR}/dist/kelmar-replay.6.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
# The package's changelog is debian/changelog, which dh_installchangelogs installs; the
# copyright file is the package's too.
install(FILES ${CMAKE_SOURCE_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelmar)
