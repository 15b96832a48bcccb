# SPDX-License-Identifier: Apache-2.0
# libyaml 0.2.5 built from Debian's source package, the same code for both builds.
set(_yaml_src ${TOVRA_LIBYAML_SOURCE_DIR}/src)
if(NOT EXISTS ${_yaml_src}/parser.c)
  message(FATAL_ERROR "libyaml source not found in ${TOVRA_LIBYAML_SOURCE_DIR}; run tools/setup.sh")
endif()

# The source must carry exactly our patches (tools/setup.sh keeps a copy of those applied):
# an unpatched parser would quietly read what ours refuses.
file(GLOB _yaml_patches RELATIVE ${PROJECT_SOURCE_DIR}/third_party/patches
     ${PROJECT_SOURCE_DIR}/third_party/patches/*.patch)
foreach(_patch IN LISTS _yaml_patches)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
               ${PROJECT_SOURCE_DIR}/third_party/patches/${_patch})
  file(SHA256 ${PROJECT_SOURCE_DIR}/third_party/patches/${_patch} _want)
  set(_have)
  if(EXISTS ${TOVRA_LIBYAML_SOURCE_DIR}/.tovra-patches/${_patch})
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${TOVRA_LIBYAML_SOURCE_DIR}/.tovra-patches/${_patch})
    file(SHA256 ${TOVRA_LIBYAML_SOURCE_DIR}/.tovra-patches/${_patch} _have)
  endif()
  if(NOT _have STREQUAL _want)
    message(FATAL_ERROR "${TOVRA_LIBYAML_SOURCE_DIR} lacks third_party/patches/${_patch}; "
                        "run tools/setup.sh")
  endif()
endforeach()

add_library(yaml_static STATIC
  ${_yaml_src}/api.c
  ${_yaml_src}/reader.c
  ${_yaml_src}/scanner.c
  ${_yaml_src}/parser.c
  ${_yaml_src}/loader.c
  ${_yaml_src}/writer.c
  ${_yaml_src}/emitter.c
  ${_yaml_src}/dumper.c)
target_include_directories(yaml_static PUBLIC ${TOVRA_LIBYAML_SOURCE_DIR}/include)
target_compile_definitions(yaml_static
  PUBLIC YAML_DECLARE_STATIC
  PRIVATE YAML_VERSION_MAJOR=0 YAML_VERSION_MINOR=2 YAML_VERSION_PATCH=5
          YAML_VERSION_STRING="0.2.5")
# Third-party code: its warnings are not ours to fix.
target_compile_options(yaml_static PRIVATE -w)
# It ships inside the executables, built and optimized as the launcher's own code is.
target_link_libraries(yaml_static PRIVATE tovra_product_options)
