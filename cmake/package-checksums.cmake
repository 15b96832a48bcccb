# SPDX-License-Identifier: Apache-2.0
# Run by CPack once everything is installed in its staging folder: writes SHA256SUMS, one
# "<sha256>  <name>" line per other file, sorted by name, in the form `sha256sum -c` checks.
set(_stage "${CPACK_TEMPORARY_DIRECTORY}")
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_stage}" "${_stage}/*")
list(REMOVE_ITEM _files SHA256SUMS)
list(SORT _files)
set(_sums "")
foreach(_file IN LISTS _files)
  file(SHA256 "${_stage}/${_file}" _hash)
  string(APPEND _sums "${_hash}  ${_file}\n")
endforeach()
file(WRITE "${_stage}/SHA256SUMS" "${_sums}")
file(CHMOD "${_stage}/SHA256SUMS" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
