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
# ledcrossctl's drawing commands: a private module it looks for beside itself
# or in ../lib/ledcross/plugins (a folder of its own: no ldconfig run for it).
if(UNIX AND NOT APPLE)
  install(TARGETS ledcrossctl-draw LIBRARY DESTINATION lib/ledcross/plugins)
else()
  install(TARGETS ledcrossctl-draw LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The rest is the Linux desktop's: menu entry, icons, manual pages, .deb.
if(NOT UNIX OR APPLE)
  install(DIRECTORY ${LEDCROSS_SEED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledcross)
  return()
endif()

# The programs without the toolchain's banner (the C runtime's start files
# carry one in .comment, which nothing reads).
install(CODE [[
  foreach(program ledcross ledcrossctl ledcross-sim ledcross-updater)
    execute_process(COMMAND objcopy --remove-section=.comment "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${program}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not clean ${program}")
    endif()
  endforeach()
  execute_process(COMMAND objcopy --remove-section=.comment "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/lib/ledcross/plugins/ledcrossctl-draw.so"
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objcopy could not clean ledcrossctl-draw.so")
  endif()
]])

# The shipped data, as Debian wants it: the program font is the system's
# (fonts-liberation), reached by a link; no empty folders (a fresh home
# makes its own); the keys/ folder is the administrator's to make, its
# README goes with the documentation.
install(DIRECTORY ${LEDCROSS_SEED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledcross
        PATTERN aa.ttf EXCLUDE
        PATTERN aa-LICENSE.txt EXCLUDE
        REGEX "/seed/(keys|Regedit|temp|Data1|Data2)$" EXCLUDE)
# (relative, as Debian wants links within /usr)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/package-font)
file(RELATIVE_PATH FONT_LINK /usr/${CMAKE_INSTALL_DATADIR}/ledcross ${LEDCROSS_FONT_FILE})
file(REMOVE ${CMAKE_BINARY_DIR}/package-font/aa.ttf)
file(CREATE_LINK ${FONT_LINK} ${CMAKE_BINARY_DIR}/package-font/aa.ttf SYMBOLIC)
install(FILES ${CMAKE_BINARY_DIR}/package-font/aa.ttf DESTINATION ${CMAKE_INSTALL_DATADIR}/ledcross)

# /usr/share/doc/ledcross: the copyright, the changelog, the keys folder's README.
set(DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/ledcross)
set(CHANGELOG ${CMAKE_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${CHANGELOG}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/debian/changelog > ${CHANGELOG}
  DEPENDS ${PROJECT_SOURCE_DIR}/data/debian/changelog
  VERBATIM)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${CHANGELOG} DESTINATION ${DOC_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/keys/README DESTINATION ${DOC_DIR} RENAME README.keys)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME ledcross)

set(DESKTOP_DIR ${PROJECT_SOURCE_DIR}/data/desktop)
install(FILES ${DESKTOP_DIR}/org.ledcross.ledcross.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The homepage comes from the project's one definition.
configure_file(${DESKTOP_DIR}/org.ledcross.ledcross.metainfo.xml.in ${CMAKE_BINARY_DIR}/org.ledcross.ledcross.metainfo.xml
               @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/org.ledcross.ledcross.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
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

# The manual pages (one per program) and the changelog, compressed as Debian wants them.
set(MAN_PAGES)
foreach(program ledcross ledcrossctl ledcross-sim ledcross-updater)
  set(page ${CMAKE_BINARY_DIR}/man/${program}.1.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/man/${program}.1 > ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${program}.1
    VERBATIM)
  list(APPEND MAN_PAGES ${page})
endforeach()
add_custom_target(manpage ALL DEPENDS ${MAN_PAGES} ${CHANGELOG})
install(FILES ${MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledcross)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The LEDCROSS team")
set(CPACK_PACKAGE_CONTACT "${LEDCROSS_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LEDCROSS_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor and controller of green LED pharmacy crosses")
# Lines of at most 80 characters, as Debian wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Compose programs for the green LED crosses of pharmacies: texts, two-line\n"
    "texts, animations, date, time and temperature, each with its effect, speed\n"
    "and pause. Preview them on a simulated cross, then send them with the\n"
    "brightness and the weekly opening hours to one or several crosses through\n"
    "a USB radio transmitter; set the crosses' clock, keep a history of sends,\n"
    "and upgrade firmware and animations from signed packages.\n"
    ".\n"
    "Includes ledcrossctl, the same core for scripts, and ledcross-sim, a\n"
    "virtual cross for working without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${PROJECT_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries do not tell: Qt's plugins, translations and the fonts,
# and libzip, which the programs load when they first need it (Debian names
# its package after the soname: libzip.so.4 is libzip4).
string(REGEX REPLACE "^libzip\\.so\\.([0-9]+)$" "libzip\\1" LIBZIP_PACKAGE "${LIBZIP_SONAME}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, qt6-qpa-plugins, qt6-translations-l10n, fonts-liberation, fonts-comic-neue, ${LIBZIP_PACKAGE}")
# The FAQ opens through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)
