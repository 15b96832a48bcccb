# SPDX-License-Identifier: Apache-2.0
# The manifest and version resource of a shipped executable, made from the templates in
# launcher/resources/ and the branding of cmake/branding.cmake.
include_guard(GLOBAL)

# tovra_executable_resources(TARGET <target> EXE_NAME <name> OUT_RC <variable>
#                            [DESCRIPTION <text>] [NO_ICON])
# Writes <target>.manifest and <target>.rc into the current binary directory for a file named
# <name>.exe, and sets <variable> to the resource script to add to the target's sources.
# DESCRIPTION replaces the branded FileDescription; it is written into the script and the
# manifest as it is, so it must need no escaping. NO_ICON leaves the icon out.
function(tovra_executable_resources)
  cmake_parse_arguments(PARSE_ARGV 0 arg "NO_ICON" "TARGET;EXE_NAME;OUT_RC;DESCRIPTION" "")
  set(TOVRA_EXE_NAME ${arg_EXE_NAME})
  if(arg_DESCRIPTION)
    set(TOVRA_RC_FILE_DESCRIPTION "${arg_DESCRIPTION}")
    set(TOVRA_XML_FILE_DESCRIPTION "${arg_DESCRIPTION}")
  endif()
  set(_generated ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET})
  # The comments are for the manifest's readers here, not for every copy of the executable.
  file(READ ${PROJECT_SOURCE_DIR}/launcher/resources/launcher.manifest.in _manifest)
  string(REGEX REPLACE "\n *<!--[^>]*-->" "" _manifest "${_manifest}")
  file(CONFIGURE OUTPUT ${_generated}.manifest CONTENT "${_manifest}" @ONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/launcher/resources/launcher.manifest.in)
  set(TOVRA_MANIFEST_FILE ${_generated}.manifest)
  configure_file(${PROJECT_SOURCE_DIR}/launcher/resources/launcher.rc.in ${_generated}.rc @ONLY)
  # windres reports no dependencies: name the files the script pulls in.
  if(arg_NO_ICON)
    set_source_files_properties(${_generated}.rc PROPERTIES
      COMPILE_DEFINITIONS TOVRA_NO_ICON OBJECT_DEPENDS "${TOVRA_MANIFEST_FILE}")
  else()
    set_source_files_properties(${_generated}.rc PROPERTIES
      OBJECT_DEPENDS "${TOVRA_MANIFEST_FILE};${TOVRA_ICON_FILE}")
  endif()
  set(${arg_OUT_RC} ${_generated}.rc PARENT_SCOPE)
endfunction()
