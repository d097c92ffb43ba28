# The Debian package of the results service, morvane-results: the install component
# "packaged-server" (never part of a plain cmake --install) and its own CPack configuration,
# built with cpack --config CPackServerConfig.cmake in the build folder.
#
# The package installs below /, with every destination relative to it: Debian keeps the unit in
# /lib/systemd/system and the settings in /etc/default, both outside /usr. The unit comes from
# the template of the plain install, naming the program where the package puts it.
if(NOT TARGET morvane-results)
  return()
endif()
set(MORVANE_SERVER_PACKAGE_DIR "${PROJECT_SOURCE_DIR}/packaging/server")
set(packaged "${CMAKE_BINARY_DIR}/packaging/server")

install(TARGETS morvane-results RUNTIME DESTINATION usr/bin COMPONENT packaged-server
        EXCLUDE_FROM_ALL)
# The compiler's version notes (.comment) are of no use in a package; stripping keeps them.
find_program(MORVANE_OBJCOPY objcopy)
if(MORVANE_OBJCOPY)
  install(CODE "execute_process(COMMAND \"${MORVANE_OBJCOPY}\" --remove-section=.comment
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/usr/bin/morvane-results\")"
          COMPONENT packaged-server EXCLUDE_FROM_ALL)
endif()

set(MORVANE_RESULTS_BINARY /usr/bin/morvane-results)
configure_file("${PROJECT_SOURCE_DIR}/server/morvane-results.service.in"
               "${packaged}/morvane-results.service" @ONLY)
install(FILES "${packaged}/morvane-results.service" DESTINATION lib/systemd/system
        COMPONENT packaged-server EXCLUDE_FROM_ALL)
# The settings may hold a database password: root's alone, and a conffile, so that an upgrade
# keeps the administrator's changes.
install(FILES "${MORVANE_SERVER_PACKAGE_DIR}/morvane-results.default" DESTINATION etc/default
        RENAME morvane-results PERMISSIONS OWNER_READ OWNER_WRITE
        COMPONENT packaged-server EXCLUDE_FROM_ALL)
install(FILES "${MORVANE_SERVER_PACKAGE_DIR}/lintian-overrides"
        DESTINATION usr/share/lintian/overrides RENAME morvane-results
        COMPONENT packaged-server EXCLUDE_FROM_ALL)

# The manual page and the changelog are compressed without a time stamp, so that two builds of
# one source give the same package.
find_program(MORVANE_GZIP gzip REQUIRED)
configure_file("${MORVANE_SERVER_PACKAGE_DIR}/morvane-results.1.in" "${packaged}/morvane-results.1"
               @ONLY)
configure_file("${MORVANE_SERVER_PACKAGE_DIR}/changelog.in" "${packaged}/changelog" @ONLY)
set(compressed "${packaged}/morvane-results.1.gz" "${packaged}/changelog.gz")
add_custom_command(
  OUTPUT ${compressed}
  COMMAND "${MORVANE_GZIP}" -9nc morvane-results.1 > morvane-results.1.gz
  COMMAND "${MORVANE_GZIP}" -9nc changelog > changelog.gz
  DEPENDS "${packaged}/morvane-results.1" "${packaged}/changelog"
  WORKING_DIRECTORY "${packaged}"
  COMMENT "Compressing the results service's manual page and changelog")
add_custom_target(morvane_results_package_files ALL DEPENDS ${compressed})
install(FILES "${packaged}/morvane-results.1.gz" DESTINATION usr/share/man/man1
        COMPONENT packaged-server EXCLUDE_FROM_ALL)
# The page with its NAME and DESCRIPTION in each language of the catalogues.
include("${PROJECT_SOURCE_DIR}/cmake/TranslatedManual.cmake")
morvane_translated_manual(morvane_results_manual_translations "${packaged}/morvane-results.1"
                          "${packaged}/man" usr/share/man man1 packaged-server EXCLUDE_FROM_ALL)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/copyright" "${packaged}/changelog.gz"
        DESTINATION usr/share/doc/morvane-results COMPONENT packaged-server EXCLUDE_FROM_ALL)

set(MORVANE_SERVER_HOMEPAGE "")
if(NOT "${MORVANE_HOMEPAGE}" STREQUAL "")
  set(MORVANE_SERVER_HOMEPAGE "set(CPACK_DEBIAN_PACKAGE_HOMEPAGE \"${MORVANE_HOMEPAGE}\")")
endif()
# The package's own CPack configuration, beside the game's CPackConfig.cmake, which it leaves as
# it is.
configure_file("${MORVANE_SERVER_PACKAGE_DIR}/CPackServerConfig.cmake.in"
               "${CMAKE_BINARY_DIR}/CPackServerConfig.cmake" @ONLY)
