# SPDX-License-Identifier: Apache-2.0
# Writes the shipped reference: the README's sections named in SECTIONS, in that order, under
# TITLE. A section that the README no longer has is an error, so the reference never goes
# out with a hole in it.
#   cmake -DREADME=... -DOUTPUT=... -DTITLE=... -DSECTIONS="A|B" -P reference.cmake
file(READ "${README}" _readme)
string(APPEND _readme "\n## ")  # every section ends at the next heading of its level
set(_text "# ${TITLE}\n")
string(REPLACE "|" ";" _sections "${SECTIONS}")
foreach(_section IN LISTS _sections)
  string(FIND "${_readme}" "\n## ${_section}\n" _start)
  if(_start EQUAL -1)
    message(FATAL_ERROR "${README} has no section \"## ${_section}\"")
  endif()
  math(EXPR _start "${_start} + 1")
  string(SUBSTRING "${_readme}" ${_start} -1 _rest)
  string(LENGTH "## ${_section}\n" _heading)
  string(SUBSTRING "${_rest}" ${_heading} -1 _body)
  string(FIND "${_body}" "\n## " _end)
  string(SUBSTRING "${_body}" 0 ${_end} _body)
  string(APPEND _text "\n## ${_section}\n${_body}\n")
endforeach()
string(REGEX REPLACE "\n\n+$" "\n" _text "${_text}")
file(WRITE "${OUTPUT}" "${_text}")
