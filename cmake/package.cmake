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
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION .)

# The reference for the people who install and configure the launcher: every page of docs/
# (the developer notes in docs/dev/ stay out), and the example configuration, each with the
# configured names (package-docs.cmake).
file(GLOB _pages CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/docs/*.md)
set(_shipped ${_pages} examples/example.yaml)
set(_documents_dir ${PROJECT_BINARY_DIR}/shipped)
list(TRANSFORM _shipped PREPEND ${_documents_dir}/ OUTPUT_VARIABLE _outputs)
list(TRANSFORM _shipped PREPEND ${PROJECT_SOURCE_DIR}/ OUTPUT_VARIABLE _inputs)
add_custom_command(
  OUTPUT ${_outputs}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_documents_dir}/docs ${_documents_dir}/examples
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DOUTPUT_DIR=${_documents_dir}
          "-DFILES=${_shipped}" "-DEXECUTABLE_NAME=${TOVRA_EXECUTABLE_NAME}"
          "-DPRODUCT_NAME=${TOVRA_PRODUCT_NAME}" -P ${PROJECT_SOURCE_DIR}/cmake/package-docs.cmake
  DEPENDS ${_inputs} ${PROJECT_SOURCE_DIR}/cmake/package-docs.cmake
  COMMENT "Writing the shipped documents with the configured names"
  VERBATIM)
add_custom_target(tovra_documents ALL DEPENDS ${_outputs})
list(TRANSFORM _pages PREPEND ${_documents_dir}/)
install(FILES ${_pages} DESTINATION docs)
install(FILES ${_documents_dir}/examples/example.yaml DESTINATION .)
# The pictures of the pages, as they are.
file(GLOB _pictures CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/images/*.png)
install(FILES ${_pictures} DESTINATION docs/images)
# The class an application copies to stage its updates, where the pages say it is.
install(FILES ${PROJECT_SOURCE_DIR}/examples/staging/Staging.java DESTINATION examples/staging)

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
