# SPDX-License-Identifier: Apache-2.0
# What ships and the release archive: `cmake --build --preset windows --target package` makes
# <name>-<version>-win64.zip holding every installed file and a SHA256SUMS of them.
#
# The archive is reproducible: the same commit gives the same bytes.
# - Times: every entry carries SOURCE_DATE_EPOCH, taken from the environment when set and
#   otherwise from the commit's time (package-epoch.cmake).
# - Order: CPack adds files in the order the file system lists them; the archive is written
#   again with its entries sorted by name (package-order.cmake).
# - Modes: every installed file has fixed permissions, whatever the umask.

install(TARGETS tovra-launcher tovra-launcher-console RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/examples/example.yaml ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION .)

# The reference for the people who install and configure the launcher: the README's sections
# on using it, without those on building and testing it.
set(TOVRA_REFERENCE_SECTIONS
    "The two executables"
    "Command line"
    "Output and exit statuses"
    "How Java is started"
    "Configuration"
    "Checking a configuration: `tovra-conf-check`"
    "Staging an update"
    "Installing it"
    "Signing the executables"
    "Compared with other launchers")
# Passed as one argument, with | between the names.
list(JOIN TOVRA_REFERENCE_SECTIONS "|" _sections)
set(_reference ${PROJECT_BINARY_DIR}/REFERENCE.md)
add_custom_command(
  OUTPUT ${_reference}
  COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/README.md -DOUTPUT=${_reference}
          "-DTITLE=${TOVRA_PRODUCT_NAME} ${TOVRA_VERSION}: reference"
          "-DSECTIONS=${_sections}"
          -P ${PROJECT_SOURCE_DIR}/cmake/reference.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/reference.cmake
  COMMENT "Writing REFERENCE.md from the README"
  VERBATIM)
add_custom_target(tovra_reference ALL DEPENDS ${_reference})
install(FILES ${_reference} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME ${TOVRA_EXECUTABLE_NAME})
set(CPACK_PACKAGE_VENDOR ${TOVRA_COMPANY_NAME})
set(CPACK_PACKAGE_VERSION ${TOVRA_VERSION})
set(CPACK_PACKAGE_FILE_NAME ${TOVRA_EXECUTABLE_NAME}-${TOVRA_VERSION}-win64)
set(CPACK_VERBATIM_VARIABLES ON)
# A checksum of the archive itself beside it, for the page that offers it for download.
set(CPACK_PACKAGE_CHECKSUM SHA256)
# For the scripts below, which CPack runs with its own variables only.
set(CPACK_TOVRA_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_TOVRA_CMAKE_COMMAND ${CMAKE_COMMAND})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/package-epoch.cmake)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-checksums.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/package-order.cmake)
include(CPack)
