# SPDX-License-Identifier: Apache-2.0
# The launcher executable and its console twin: the same code, the same resources, only the
# PE subsystem differs. Names, version and icon come from cmake/branding.cmake.

if(TOVRA_ICON_IS_DEFAULT)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${TOVRA_ICON_FILE}
    COMMAND Python3::Interpreter ${CMAKE_SOURCE_DIR}/tools/make-icon.py
            ${CMAKE_SOURCE_DIR}/launcher/resources/icon.txt ${TOVRA_ICON_FILE}
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make-icon.py ${CMAKE_SOURCE_DIR}/launcher/resources/icon.txt
    COMMENT "Drawing the default icon"
    VERBATIM)
endif()

# The targets keep their names whatever the branding, so the tests can name them; the files
# they make carry the branded name.
include(${CMAKE_SOURCE_DIR}/cmake/resources.cmake)
foreach(variant IN ITEMS gui console)
  if(variant STREQUAL "gui")
    set(_target tovra-launcher)
    set(TOVRA_EXE_NAME ${TOVRA_EXECUTABLE_NAME})
    set(_subsystem -mwindows)
  else()
    set(_target tovra-launcher-console)
    set(TOVRA_EXE_NAME ${TOVRA_EXECUTABLE_NAME}-console)
    set(_subsystem -mconsole)
  endif()
  add_executable(${_target} ${CMAKE_SOURCE_DIR}/launcher/main.cpp)
  tovra_branded_resources(${_target} ${TOVRA_EXE_NAME})
  set_target_properties(${_target} PROPERTIES OUTPUT_NAME ${TOVRA_EXE_NAME})
  target_compile_options(${_target} PRIVATE ${TOVRA_WARNINGS} ${TOVRA_PRODUCT_OPTIONS})
  target_link_options(${_target} PRIVATE ${_subsystem} ${TOVRA_EXECUTABLE_LINK_OPTIONS}
                      ${TOVRA_EXECUTABLE_START_OPTIONS})
  # The runtime libraries come after every library of ours, which call into them: placed
  # before one, the LTO link of binutils 2.40 crashes instead of reporting the symbol.
  target_link_libraries(${_target} PRIVATE tovra_runtime tovra_app tovra_platform tovra_core
                        tovra_base ${TOVRA_EXECUTABLE_RUNTIME_LIBRARIES})
endforeach()
