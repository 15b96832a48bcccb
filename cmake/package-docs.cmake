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
foreach(_file IN LISTS FILES)
  file(READ "${SOURCE_DIR}/${_file}" _text)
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
