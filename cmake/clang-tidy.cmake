# SPDX-License-Identifier: Apache-2.0
# clang-tidy (.clang-tidy) beside the compiler. With TOVRA_CLANG_TIDY on, as the native and
# windows presets set it, every C++ translation unit made after this file is included is
# checked as it is compiled, and a finding fails its build as a warning does. The check is
# then exactly as incremental as the build: a unit is checked again when the build compiles
# it again (its source, a header it includes or its command changed), and only then.
# Third-party code is not checked: libyaml is C, and GoogleTest is added with the check off.
# A tree without the tests (TOVRA_TESTS off) builds only what ships, as a release does: the
# checks are the development and test trees' business, and they change no byte of what is
# built, so the release build goes without them (a few minutes instead of several).
if(NOT TOVRA_CLANG_TIDY OR NOT TOVRA_TESTS)
  return()
endif()
find_program(TOVRA_CLANG_TIDY_PROGRAM clang-tidy REQUIRED)

# The checks are read from a copy named by a digest of them and of clang-tidy's version: the
# name is part of every unit's command, so new checks or a new clang-tidy check everything
# again at the next build.
execute_process(COMMAND ${TOVRA_CLANG_TIDY_PROGRAM} --version
                OUTPUT_VARIABLE _tidy_version COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PROJECT_SOURCE_DIR}/.clang-tidy _tidy_checks)
string(SHA256 _tidy_digest "${_tidy_version}${_tidy_checks}")
string(SUBSTRING ${_tidy_digest} 0 16 _tidy_digest)
set(_tidy_config ${PROJECT_BINARY_DIR}/clang-tidy/checks-${_tidy_digest}.yaml)
file(GLOB _tidy_stale ${PROJECT_BINARY_DIR}/clang-tidy/checks-*.yaml)
list(REMOVE_ITEM _tidy_stale ${_tidy_config})
if(_tidy_stale)
  file(REMOVE ${_tidy_stale})
endif()
configure_file(${PROJECT_SOURCE_DIR}/.clang-tidy ${_tidy_config} COPYONLY)
# clang reads GCC's command lines: the GCC-only warning options are not its business.
set(CMAKE_CXX_CLANG_TIDY ${TOVRA_CLANG_TIDY_PROGRAM} --quiet --config-file=${_tidy_config}
    --extra-arg=-Wno-unknown-warning-option)

if(MINGW)
  # clang reads the mingw-w64 build's GCC command lines as a compile for GCC's target, with
  # GCC's C++ library headers (clang finds the C headers of the mingw-w64 sysroot itself),
  # and without complaint about the fat LTO objects that it does not make itself.
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -dumpmachine OUTPUT_VARIABLE _tidy_target
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  list(APPEND CMAKE_CXX_CLANG_TIDY --extra-arg-before=--target=${_tidy_target})
  foreach(_dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    if(_dir MATCHES "/c\\+\\+(/|$)")
      list(APPEND CMAKE_CXX_CLANG_TIDY --extra-arg=-isystem${_dir})
    endif()
  endforeach()
  list(APPEND CMAKE_CXX_CLANG_TIDY --extra-arg=-Wno-ignored-optimization-argument)
endif()
