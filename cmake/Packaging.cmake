# SPDX-License-Identifier: GPL-3.0-or-later
# What a Debian package installs, and the package itself (cpack -G DEB, see
# scripts/package): three programs in bin/ and the internal helper
# ledcross-updater in lib/ledcross/, the shipped data in share/ledcross/ (a
# fresh per-user data home is filled from it), the desktop entry, its icons
# and AppStream metadata, the manual pages, the bash completion, the
# transmitter's udev rule and the folder of trusted keys in /etc. Elsewhere
# only the programs and the data are installed (on Windows, windeployqt adds
# Qt).

include(GNUInstallDirs)

# Installing (and cpack) builds only what is installed, not every test and
# benchmark: scripts/package builds those targets first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
install(TARGETS ledcross ledcrossctl ledcross-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# ledcrossctl's drawing commands: a private module it looks for beside itself
# or in ../lib/ledcross/plugins (a folder of its own: no ldconfig run for it).
# ledcross-updater, which only ledcross starts, is an internal helper off the
# PATH: ledcross looks for it beside itself, else in ../lib/ledcross. (The
# tests' ledcross-updater-faults is never installed.)
if(UNIX AND NOT APPLE)
  install(TARGETS ledcross-updater RUNTIME DESTINATION lib/ledcross)
  install(TARGETS ledcrossctl-draw LIBRARY DESTINATION lib/ledcross/plugins)
else()
  install(TARGETS ledcross-updater RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS ledcrossctl-draw LIBRARY DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The rest is the Linux desktop's: menu entry, icons, manual pages, .deb.
if(NOT UNIX OR APPLE)
  install(DIRECTORY ${LEDCROSS_SEED_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/ledcross)
  if(WIN32 AND CMAKE_CROSSCOMPILING)
    # Built with MinGW against the SDK: its DLLs (Qt, the C libraries, the
    # compiler's runtime) and Qt's plugins beside the programs, and libical's
    # zone data where the rota looks for it; the installer (cmake/Windows.cmake).
    include(cmake/Windows.cmake)
  endif()
  return()
endif()

# The programs without the toolchain's banner (the C runtime's start files
# carry one in .comment, which nothing reads).
install(CODE [[
  foreach(binary bin/ledcross bin/ledcrossctl bin/ledcross-sim lib/ledcross/ledcross-updater
                 lib/ledcross/plugins/ledcrossctl-draw.so)
    execute_process(COMMAND objcopy --remove-section=.comment "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${binary}"
                    RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "objcopy could not clean ${binary}")
    endif()
  endforeach()
]])

# The shipped data, as Debian wants it: the program font is the system's
# (fonts-liberation), reached by a link; no empty folders (a fresh home
# makes its own); no keys/ folder: an installed program trusts the keys of
# /etc/ledcross/keys (below), and the folder's README goes with the
# documentation.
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

# Two files of the system's own places, outside the prefix, installed only
# with the prefix /usr (the package): a copy installed under a prefix of its
# own leaves them to the administrator.
# - The folder of trusted public keys, the administrator's configuration: the
#   package owns it, empty (as apt owns /etc/apt/keyrings); the keys copied
#   into it stay through upgrades and removal, and go with a purge (postrm).
# - The udev rule of the transmitter's USB adapter (FTDI): the person at the
#   desktop may open it, ModemManager leaves it alone. Bookworm's udev and
#   lintian take the packages' rules from /lib/udev/rules.d
#   (/usr/lib/udev/rules.d from trixie on).
# - The rota's systemd user units (they start /usr/bin/ledcrossctl), off
#   until a user enables the timer.
set(LEDCROSS_UDEV_RULES_DIR /lib/udev/rules.d CACHE PATH "Where the package installs its udev rule")
install(CODE "
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    file(INSTALL DESTINATION \"/etc/ledcross/keys\" TYPE DIRECTORY FILES \"\")
    file(INSTALL DESTINATION \"${LEDCROSS_UDEV_RULES_DIR}\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/data/udev/60-ledcross.rules\")
    file(INSTALL DESTINATION \"/usr/lib/systemd/user\" TYPE FILE
         FILES \"${PROJECT_SOURCE_DIR}/data/systemd/ledcross-rota.service\"
               \"${PROJECT_SOURCE_DIR}/data/systemd/ledcross-rota.timer\")
  endif()
")

# ledcrossctl's bash completion, loaded when its command is first completed.
install(FILES ${PROJECT_SOURCE_DIR}/data/bash-completion/ledcrossctl
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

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

# The manual pages (one per program) and the changelog, compressed as Debian
# wants them. The internal helper's page is in section 8, as Debian's other
# helpers off the PATH have theirs (ssh-keysign(8) in /usr/lib/openssh).
set(MAN_PAGES)
foreach(name ledcross.1 ledcrossctl.1 ledcross-sim.1 ledcross-updater.8)
  set(page ${CMAKE_BINARY_DIR}/man/${name}.gz)
  add_custom_command(OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/data/man/${name} > ${page}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/man/${name}
    VERBATIM)
  list(APPEND MAN_PAGES ${page})
  string(REGEX REPLACE ".*\\." "" section ${name})
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()
add_custom_target(manpage ALL DEPENDS ${MAN_PAGES} ${CHANGELOG})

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
# postinst gives a transmitter already plugged in the udev rule; postrm
# purges /etc/ledcross/keys.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/data/debian/postinst
                                       ${PROJECT_SOURCE_DIR}/data/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
