# SPDX-License-Identifier: Apache-2.0
# The launcher executable and its console twin: the same code, the same resources, only the
# PE subsystem differs. Names, version and icon come from cmake/branding.cmake.
include(${PROJECT_SOURCE_DIR}/cmake/resources.cmake)

if(TOVRA_ICON_IS_DEFAULT)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  add_custom_command(
    OUTPUT ${TOVRA_ICON_FILE}
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/tools/make-icon.py
            ${PROJECT_SOURCE_DIR}/launcher/resources/icon.txt ${TOVRA_ICON_FILE}
    DEPENDS ${PROJECT_SOURCE_DIR}/tools/make-icon.py ${PROJECT_SOURCE_DIR}/launcher/resources/icon.txt
    COMMENT "Drawing the default icon"
    VERBATIM)
endif()

# The targets keep their names whatever the branding, so the tests can name them; the files
# they make carry the branded name.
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
  tovra_executable_resources(TARGET ${_target} EXE_NAME ${TOVRA_EXE_NAME} OUT_RC _rc)

  add_executable(${_target} ${PROJECT_SOURCE_DIR}/platform/win32/entry.cpp ${_rc}
                 ${TOVRA_ICON_FILE})
  set_target_properties(${_target} PROPERTIES OUTPUT_NAME ${TOVRA_EXE_NAME}
                        TOVRA_LINK_TIME_OPTIMIZATION ON)
  # The windowed launcher alone shows a failure whose lines went nowhere in a message box.
  if(variant STREQUAL "gui")
    target_compile_definitions(${_target} PRIVATE TOVRA_WINDOWED)
  endif()
  # The executables start in platform/win32/entry.cpp, without the C runtime's start-up code.
  target_link_options(${_target} PRIVATE ${_subsystem} -nostartfiles -Wl,--entry=tovraStart
                      -Wl,--disable-runtime-pseudo-reloc)
  # The runtime libraries are named after every library of ours, which call into them, and
  # before the default ones: left to the end, as without start-up objects they are, or placed
  # before one of ours, the link-time-optimized link of binutils 2.40 crashes.
  target_link_libraries(${_target} PRIVATE tovra_runtime tovra_platform tovra_core tovra_base
                        kernel32 msvcrt mingw32 mingwex gcc)
  target_link_libraries(${_target} PRIVATE tovra_warnings tovra_product_options)
endforeach()
