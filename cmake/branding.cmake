# SPDX-License-Identifier: Apache-2.0
# The product's names and numbers, set at configure time (-DTOVRA_...=...). They go into the
# executables' names, their version resource, their manifest's identity, their icon and the
# release archive's name. Changing one rebuilds only the resources and relinks.

set(TOVRA_EXECUTABLE_NAME "tovra-launcher" CACHE STRING
    "Base name of the executables; the console twin adds -console")
set(TOVRA_PRODUCT_NAME "tovra-launcher" CACHE STRING "ProductName of the version resource")
set(TOVRA_VERSION "${PROJECT_VERSION}" CACHE STRING
    "Version: one to four numbers of at most 65535, such as 2.4.1")
set(TOVRA_COMPANY_NAME "The tovra-launcher developers" CACHE STRING
    "CompanyName of the version resource")
set(TOVRA_LEGAL_COPYRIGHT "Copyright (C) 2026 The tovra-launcher developers" CACHE STRING
    "LegalCopyright of the version resource")
set(TOVRA_FILE_DESCRIPTION "Launcher for Java applications" CACHE STRING
    "FileDescription of the version resource and the manifest's description")
set(TOVRA_ICON "" CACHE FILEPATH "The executables' .ico file; empty for the default icon")

# The base name becomes a file name and the manifest's assembly name: keep it to characters
# that are safe in both.
if(NOT TOVRA_EXECUTABLE_NAME MATCHES "^[A-Za-z0-9][A-Za-z0-9._-]*$")
  message(FATAL_ERROR "TOVRA_EXECUTABLE_NAME \"${TOVRA_EXECUTABLE_NAME}\": use letters, "
                      "digits, '.', '_' and '-', starting with a letter or digit")
endif()
if(NOT TOVRA_VERSION MATCHES "^[0-9]+(\\.[0-9]+)?(\\.[0-9]+)?(\\.[0-9]+)?$")
  message(FATAL_ERROR "TOVRA_VERSION \"${TOVRA_VERSION}\": use one to four numbers "
                      "separated by dots, such as 2.4.1")
endif()

# The binary version fields hold four 16-bit numbers: 2.4.1 is 2,4,1,0 and 2.4.1.0.
string(REPLACE "." ";" _parts "${TOVRA_VERSION}")
list(LENGTH _parts _count)
while(_count LESS 4)
  list(APPEND _parts 0)
  math(EXPR _count "${_count} + 1")
endwhile()
foreach(_part IN LISTS _parts)
  if(_part GREATER 65535)
    message(FATAL_ERROR "TOVRA_VERSION \"${TOVRA_VERSION}\": ${_part} is above 65535")
  endif()
endforeach()
list(JOIN _parts "," TOVRA_VERSION_COMMAS)
list(JOIN _parts "." TOVRA_VERSION_QUAD)

# Texts in the resource script are C-like strings (a backslash escapes, a double quote is
# written twice); texts in the manifest are XML. Both are read as UTF-8.
foreach(_name PRODUCT_NAME COMPANY_NAME LEGAL_COPYRIGHT FILE_DESCRIPTION)
  string(REPLACE "\\" "\\\\" _rc "${TOVRA_${_name}}")
  string(REPLACE "\"" "\"\"" TOVRA_RC_${_name} "${_rc}")
  string(REPLACE "&" "&amp;" _xml "${TOVRA_${_name}}")
  string(REPLACE "<" "&lt;" _xml "${_xml}")
  string(REPLACE ">" "&gt;" _xml "${_xml}")
  set(TOVRA_XML_${_name} "${_xml}")
endforeach()

# The icon: the team's own .ico, or the default one that executable.cmake draws from a text
# picture at build time, so that no binary file of unknown origin is kept in the repository.
if(TOVRA_ICON)
  get_filename_component(TOVRA_ICON_FILE "${TOVRA_ICON}" ABSOLUTE)
  if(NOT EXISTS "${TOVRA_ICON_FILE}")
    message(FATAL_ERROR "TOVRA_ICON: ${TOVRA_ICON_FILE} does not exist")
  endif()
  set(TOVRA_ICON_IS_DEFAULT OFF)
else()
  set(TOVRA_ICON_FILE ${PROJECT_BINARY_DIR}/launcher.ico)
  set(TOVRA_ICON_IS_DEFAULT ON)
endif()
