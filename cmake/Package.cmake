# The Debian package of the game, made by CPack from the install component "game" (other
# components, such as a server's, stay out of it): cpack -G DEB in the build folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME morvane)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "The Morvane developers <games@morvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "tile puzzle game: take out blocks of one colour")
set(CPACK_PACKAGE_DESCRIPTION
    "A board of 15 by 15 squares in five colours: click a block of two or more
touching squares of one colour to take it out; the squares above fall down and
empty columns close up to the left. Three game types (Collector, Remover and
Turn Play against the computer), undo and redo, a top-ten table for each game
type, seven board skins (one for colour-blind players) and sounds.")
# The package always installs below /usr, whatever prefix the build folder was configured with:
# the game finds its data next to its binary as well as at the build's prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Debian keeps games in /usr/games: the package takes the binary from the component
# "packaged-binary" (installed there, never by a plain cmake --install), the manual page that
# names /usr/share/morvane from "packaged-manual" and the rest from "game".
set(CPACK_INSTALL_CMAKE_PROJECTS
    "${CMAKE_BINARY_DIR};Morvane;game;/;${CMAKE_BINARY_DIR};Morvane;packaged-binary;/;${CMAKE_BINARY_DIR};Morvane;packaged-manual;/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(NOT MORVANE_HOMEPAGE STREQUAL "")
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${MORVANE_HOMEPAGE}")
endif()
# The libraries (SDL2, FreeType, fontconfig, the C++ runtime) come from dpkg-shlibdeps; the font
# is read at run time through fontconfig, so no library names it. xdg-open shows the web pages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
