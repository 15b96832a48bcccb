# SPDX-License-Identifier: Apache-2.0
# Run by CPack once it has written the archive: writes it again with the same entries sorted
# by name, since CPack takes them in the order the file system lists the staging folder.
# The times come from SOURCE_DATE_EPOCH, which package-epoch.cmake has set.
get_filename_component(_parent "${CPACK_TEMPORARY_DIRECTORY}" DIRECTORY)
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${_parent}"
     "${CPACK_TEMPORARY_DIRECTORY}/*")
list(SORT _files)
list(JOIN _files "\n" _list)
file(WRITE "${_parent}/archive-entries.txt" "${_list}\n")
foreach(_package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(
    COMMAND "${CPACK_TOVRA_CMAKE_COMMAND}" -E tar cf "${_package}" --format=zip
            --files-from=archive-entries.txt
    WORKING_DIRECTORY "${_parent}"
    RESULT_VARIABLE _status)
  if(NOT _status EQUAL 0)
    message(FATAL_ERROR "could not write ${_package} in sorted order")
  endif()
endforeach()
