# SPDX-License-Identifier: Apache-2.0
# Writes the shipped copies of the reference pages and the example configuration with the
# configured names, so that a branded archive speaks of the team's executables and product.
#   cmake -DSOURCE_DIR=... -DOUTPUT_DIR=... -DFILES="docs/a.md;..." -DEXECUTABLE_NAME=...
#         -DPRODUCT_NAME=... -P package-docs.cmake
# The sources name the default build:
# - `tovra-launcher.exe` and `tovra-launcher-console.exe` are the executables' file names;
# - the usage line keeps its text, because the launcher prints it whatever its file name;
# - every other `tovra-launcher` is the product's name.
# Each name is set aside before the next is put in, so a branded name that itself holds
# "tovra-launcher" is never replaced a second time.
#
# The archive holds none of the repository's other files, so what a page says of them (the
# MSI template, the build) stands between two lines of its own, which the copies leave out
# with what they enclose:
#   <!-- source only -->
#   <!-- end source only -->
# and what only the archive's copies say stands in a comment that they keep the inside of:
#   <!-- archive only
#   -->

# Run with -P, the script sets its own policies: those of the project's version.
cmake_minimum_required(VERSION 3.25)

# Removes every passage from `begin` to the next `end`, or keeps only what stands between
# them (KEEP), in the variable `text`. Both are whole lines with the line ends around them.
function(tovra_cut_passages text begin end)
  cmake_parse_arguments(PARSE_ARGV 3 arg "KEEP" "" "")
  set(_rest "${${text}}")
  set(_done "")
  while(TRUE)
    string(FIND "${_rest}" "${begin}" _at)
    if(_at EQUAL -1)
      break()
    endif()
    string(SUBSTRING "${_rest}" 0 ${_at} _before)
    string(LENGTH "${begin}" _length)
    math(EXPR _inside_at "${_at} + ${_length}")
    string(SUBSTRING "${_rest}" ${_inside_at} -1 _rest)
    string(FIND "${_rest}" "${end}" _stop)
    if(_stop EQUAL -1)
      message(FATAL_ERROR "${_file}: a line '${begin}' without its '${end}'")
    endif()
    string(SUBSTRING "${_rest}" 0 ${_stop} _inside)
    string(LENGTH "${end}" _length)
    math(EXPR _after_at "${_stop} + ${_length}")
    string(SUBSTRING "${_rest}" ${_after_at} -1 _rest)
    # The line end before `begin` stays, and the one after the kept lines.
    if(arg_KEEP)
      string(APPEND _done "${_before}\n${_inside}\n")
    else()
      string(APPEND _done "${_before}\n")
    endif()
  endwhile()
  set(${text} "${_done}${_rest}" PARENT_SCOPE)
endfunction()

foreach(_file IN LISTS FILES)
  file(READ "${SOURCE_DIR}/${_file}" _text)
  # The markers stand at the start of a line; the first line of a page is never one.
  tovra_cut_passages(_text "\n<!-- source only -->\n" "\n<!-- end source only -->\n")
  tovra_cut_passages(_text "\n<!-- archive only\n" "\n-->\n" KEEP)
  string(REPLACE "tovra-launcher-console.exe" "@@tovra-console@@" _text "${_text}")
  string(REPLACE "tovra-launcher.exe" "@@tovra-gui@@" _text "${_text}")
  string(REPLACE "usage: tovra-launcher CONFIG" "@@tovra-usage@@" _text "${_text}")
  string(REPLACE "tovra-launcher" "@@tovra-product@@" _text "${_text}")
  string(REPLACE "@@tovra-console@@" "${EXECUTABLE_NAME}-console.exe" _text "${_text}")
  string(REPLACE "@@tovra-gui@@" "${EXECUTABLE_NAME}.exe" _text "${_text}")
  string(REPLACE "@@tovra-usage@@" "usage: tovra-launcher CONFIG" _text "${_text}")
  string(REPLACE "@@tovra-product@@" "${PRODUCT_NAME}" _text "${_text}")
  file(WRITE "${OUTPUT_DIR}/${_file}" "${_text}")
endforeach()
