# SPDX-License-Identifier: Apache-2.0
# The resources every shipped executable carries: version information, application manifest
# and icon, from cmake/branding.cmake and launcher/resources/.

# tovra_branded_resources(TARGET EXE_NAME): adds the resource script for the executable
# EXE_NAME(.exe) to TARGET.
function(tovra_branded_resources target exe_name)
  set(TOVRA_EXE_NAME ${exe_name})
  set(_generated ${CMAKE_CURRENT_BINARY_DIR}/${target})
  # The comments are for the manifest's readers here, not for every copy of the executable.
  file(READ ${PROJECT_SOURCE_DIR}/launcher/resources/launcher.manifest.in _manifest)
  string(REGEX REPLACE "\n *<!--[^>]*-->" "" _manifest "${_manifest}")
  file(CONFIGURE OUTPUT ${_generated}.manifest CONTENT "${_manifest}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/launcher/resources/launcher.manifest.in)
  set(TOVRA_MANIFEST_FILE ${_generated}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/launcher/resources/launcher.rc.in ${_generated}.rc @ONLY)
  # windres reports no dependencies: name the files the script pulls in.
  set_source_files_properties(${_generated}.rc PROPERTIES
    OBJECT_DEPENDS "${TOVRA_MANIFEST_FILE};${TOVRA_ICON_FILE}")
  target_sources(${target} PRIVATE ${_generated}.rc ${TOVRA_ICON_FILE})
endfunction()
