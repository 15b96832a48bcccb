# SPDX-License-Identifier: Apache-2.0
# What a target may include. Headers are named by their path from the top of the source tree
# ("base/error.h", "platform/win32/win32_file_system.h"), but the top itself is no target's include
# directory: each top-level folder gets an include directory of its own in the build tree,
# build/.../include-roots/FOLDER, holding FOLDER/... with one forwarding header per header of
# the folder, which includes the real one by its full path. A library hands on the directory
# of its own folder to what links it, so a file sees the folders of its target and of the
# libraries that target links, and the include of any other folder's header fails to build
# ("No such file or directory"): the layers are the include roots. Forwarding headers need no
# link privilege, so a Windows host builds the tree as any other does.

# tovra_include_folders(TARGET PUBLIC|PRIVATE|INTERFACE FOLDER...): TARGET may include the
# headers of each top-level FOLDER, and with PUBLIC or INTERFACE so may what links it.
function(tovra_include_folders target scope)
  foreach(folder IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${folder} OR folder MATCHES "/")
      message(FATAL_ERROR "tovra_include_folders: ${folder} is no top-level folder")
    endif()
    set(root ${PROJECT_BINARY_DIR}/include-roots/${folder})
    get_property(_made GLOBAL PROPERTY tovra_include_root_${folder})
    if(NOT _made)
      set_property(GLOBAL PROPERTY tovra_include_root_${folder} TRUE)
      # A tree configured before kept a link here; writing through it would reach the sources.
      if(IS_SYMLINK ${root}/${folder})
        file(REMOVE ${root}/${folder})
      endif()
      # Made again on every configure (a new or moved header configures again); a forwarding
      # header is written only when its text changes, so nothing is rebuilt for nothing.
      file(GLOB_RECURSE _headers CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}
           ${PROJECT_SOURCE_DIR}/${folder}/*.h)
      set(_wanted)
      foreach(_header IN LISTS _headers)
        file(CONFIGURE OUTPUT ${root}/${_header}
             CONTENT "#include \"${PROJECT_SOURCE_DIR}/${_header}\"\n" @ONLY)
        list(APPEND _wanted ${root}/${_header})
      endforeach()
      file(GLOB_RECURSE _present ${root}/*.h)
      foreach(_stale IN LISTS _present)
        if(NOT _stale IN_LIST _wanted)
          file(REMOVE ${_stale})
        endif()
      endforeach()
    endif()
    target_include_directories(${target} ${scope} ${root})
  endforeach()
endfunction()
