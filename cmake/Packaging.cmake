# What a Debian package installs, and the package itself (cpack -G DEB, see
# scripts/package): the four programs in bin/, the shipped data in
# share/ledcross/ (a fresh per-user data home is filled from it), the desktop
# entry, its icons and AppStream metadata, the manual page. Elsewhere only
# the programs and the data are installed (on Windows, windeployqt adds Qt).

include(GNUInstallDirs)

# Installing (and cpack) builds only what is installed, not every test and
# benchmark: scripts/package builds those targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS ledcross ledcrossctl ledcross-sim ledcross-updater RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${LEDCROSS_SEED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledcross)

# The rest is the Linux desktop's: menu entry, icons, manual page, .deb.
if(NOT UNIX OR APPLE)
  return()
endif()

set(DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${DESKTOP_DIR}/org.ledcross.LedCross.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${DESKTOP_DIR}/org.ledcross.LedCross.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${DESKTOP_DIR}/icons/ledcross.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 128 256)
  install(FILES ${DESKTOP_DIR}/icons/ledcross-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ledcross.png)
endforeach()

# The marker that tells the programs a package manager owns their files:
# ledcross-updater never replaces them (the package manager updates them).
set(PACKAGE_MARKER ${CMAKE_BINARY_DIR}/package-managed)
file(WRITE ${PACKAGE_MARKER} "The ledcross programs in ../../bin are installed and updated by the system's package manager.\n")
install(FILES ${PACKAGE_MARKER} DESTINATION lib/ledcross)

# The manual page, compressed as Debian wants it.
set(MAN_PAGE ${CMAKE_BINARY_DIR}/ledcrossctl.1.gz)
add_custom_command(OUTPUT ${MAN_PAGE}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/man/ledcrossctl.1 > ${MAN_PAGE}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/man/ledcrossctl.1
  VERBATIM)
add_custom_target(manpage ALL DEPENDS ${MAN_PAGE})
install(FILES ${MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledcross)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The LEDCROSS team")
set(CPACK_PACKAGE_CONTACT "The LEDCROSS team <team@ledcross.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and controller of green LED pharmacy crosses")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Compose programs for the green LED crosses of pharmacies (texts, two-line texts, animations, date, "
    "time, temperature), preview them on a simulated cross, and send them with the brightness and the "
    "opening hours to the crosses through a USB radio transmitter. Includes ledcrossctl for scripts and "
    "ledcross-sim, a virtual cross.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ledcross.example/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not tell: Qt's plugins, translations and the fonts.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, fonts-comic-neue")
include(CPack)
