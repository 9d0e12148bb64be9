# The Debian package, built with `cpack -G DEB` (./dev.sh deb): what
# `cmake --install` puts in /usr, stripped, with the pages compressed and the
# documents Debian asks of every package added in the staging folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME polvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# A demonstration of a numerical method; the games section would want its programs in /usr/games.
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# On a desktop with Wayland alone SDL shows the message box through zenity; without it, a
# program started from the menu that fails vanishes without a word.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS zenity)
# The project has no domain of its own; a name under .invalid, reserved never
# to exist, is a well-formed address that no one else's mail server answers for.
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "polvane developers <polvane@polvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "jagged polyline straightened live by neighbour averaging")
# CPack puts the summary first and indents the lines; an empty line parts two paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "On a 640 x 480 screen in 16 colours, a polyline of N segments is drawn from
the top of the screen to the bottom and straightened, pass after pass, each
inner point moved to the average of its two neighbours and drawn again.
The title asks for the lowest and the highest count, and the count grows by
a tenth of itself from one polyline to the next.

Two programs re-create a DOS program for a VGA PC pixel for pixel and key for
key: polvane checks what is typed and reports failures on the screen;
polvane386 reads answers leniently and reports failures by number.
polvane-headless runs either one from a script without a display and records
its screens as PNG pictures and an animated GIF.")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian_staging.cmake)
# Read by the staging script, which runs inside CPack and sees only CPACK_ variables.
set(CPACK_POLVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(CPACK_POLVANE_MANDIR ${CMAKE_INSTALL_MANDIR})
set(CPACK_POLVANE_DATADIR ${CMAKE_INSTALL_DATADIR})
set(CPACK_POLVANE_FONT_LICENSE ${PROJECT_SOURCE_DIR}/services/common/font_8x16.LICENSE)

# The changelog's newest entry is the version packaged.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^polvane \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is not ${PROJECT_VERSION}: ${changelog_top}")
endif()
include(CPack)
