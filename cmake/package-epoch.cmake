# SPDX-License-Identifier: Apache-2.0
# Read by CPack before it packs: fixes the time that every archive entry carries. A
# SOURCE_DATE_EPOCH already set is kept; otherwise it is the time of the commit built.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  execute_process(
    COMMAND git -C "${CPACK_TOVRA_SOURCE_DIR}" log -1 --format=%ct
    OUTPUT_VARIABLE _epoch
    OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET
    RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0 OR NOT _epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "${CPACK_TOVRA_SOURCE_DIR} is not a git checkout: set SOURCE_DATE_EPOCH "
                        "to the time (seconds since 1970) that the archive's files should carry")
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${_epoch}")
endif()
