# SPDX-License-Identifier: Apache-2.0
# What a target may include. Headers are named by their path from the top of the source tree
# ("base/error.h", "platform/win32/win32_file_system.h"), but the top itself is no target's include
# directory: each top-level folder gets an include directory of its own in the build tree,
# build/.../include-roots/FOLDER, holding one link, FOLDER, to the folder in the source tree.
# A library hands on the directory of its own folder to what links it, so a file sees the
# folders of its target and of the libraries that target links, and the include of any other
# folder's header fails to build ("No such file or directory"): the layers are the links.

# tovra_include_folders(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER...): TARGET may include the
# headers of each top-level FOLDER, and with PUBLIC or INTERFACE so may what links it.
function(tovra_include_folders target scope)
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} OR folder MATCHES "/")
      message(FATAL_ERROR "tovra_include_folders: ${folder} is no top-level folder")
    endif()
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    file(MAKE_DIRECTORY ${root})
    # Made again on every configure, so it follows a source tree that was moved.
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()
