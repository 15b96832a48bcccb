# SPDX-License-Identifier: Apache-2.0
# How the project's code is compiled and linked. Included from the top CMakeLists.txt before
# any target is made. What every program of the tree needs, third-party code included, is set
# for the whole tree; what our own code asks for comes from two INTERFACE targets that a
# target links PRIVATE:
# - tovra_warnings: the warnings our code is held to. They are errors where
#   CMAKE_COMPILE_WARNING_AS_ERROR is on, as the presets set it (`cmake
#   --compile-no-warning-as-error` turns that off for one configure).
# - tovra_product_options: how the code that ships is built (the product's libraries, the
#   executables and libyaml): no exceptions or RTTI, its optimization and, for Windows,
#   link-time optimization. Tests and tools link the libraries, not these options.
# The cache's flags (CMAKE_CXX_FLAGS_RELEASE and the rest) are the user's and stay as set.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(tovra_warnings INTERFACE)
target_compile_options(tovra_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion)

add_library(tovra_product_options INTERFACE)
# The product's code reports failures as values and asks nothing of the type system at run
# time, so neither exceptions nor RTTI are compiled in (the tests keep both for GoogleTest).
target_compile_options(tovra_product_options INTERFACE
  "$<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions;-fno-rtti>")
if(WIN32)
  # The shipped executables are optimized for size: every byte of them is loaded on each
  # start. Each function and datum in a section of its own lets the linker drop what nothing
  # calls (most of libyaml's emitter, for one).
  set(_size $<$<CONFIG:Release>:-Os>)
  target_compile_options(tovra_product_options INTERFACE
    ${_size} -ffunction-sections -fdata-sections
    # A run has one thread, so function-local statics need no lock (whose code would bring
    # the runtime's exception machinery along).
    $<$<COMPILE_LANGUAGE:CXX>:-fno-threadsafe-statics>)

  # Link-time optimization across the product's code and libyaml. The objects carry their
  # ordinary code as well (fat objects), and each program chooses at its link: the shipped
  # executables, which set the target property TOVRA_LINK_TIME_OPTIMIZATION, link the
  # optimizer's code; every other program (tests, tools) links the ordinary code, which GCC
  # would otherwise replace by link-time optimization on its own. One partition: GCC 12's
  # partitioned link-time optimization stops with an internal error on this target. The
  # optimized code goes into one section: link-time optimization itself leaves out what
  # nothing calls, and a section per function would pad each to 16 bytes. That code is made
  # at the link, so the link asks for size as well.
  target_compile_options(tovra_product_options INTERFACE -flto -ffat-lto-objects)
  set(_optimized "$<BOOL:$<TARGET_PROPERTY:TOVRA_LINK_TIME_OPTIMIZATION>>")
  target_link_options(tovra_product_options INTERFACE
    "$<${_optimized}:-flto;-flto-partition=none;-fno-function-sections;-fno-data-sections;${_size}>"
    "$<$<NOT:${_optimized}>:-fno-lto>")
else()
  # -O2 rather than -O3: the code is small and waits on the system, never on the CPU.
  target_compile_options(tovra_product_options INTERFACE $<$<CONFIG:Release>:-O2>)
endif()

if(TOVRA_SANITIZE OR TOVRA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # A program shipped to people: static runtime, stripped, ASLR with high-entropy
  # addresses, NX. Only system DLLs may appear in the import table.
  add_compile_definitions(UNICODE _UNICODE)
  add_compile_options(-municode)
  add_link_options(-municode -static -s -Wl,--dynamicbase,--high-entropy-va,--nxcompat
                   -Wl,--gc-sections)

  # The oldest Windows the executables run on: Windows Vista and Server 2008 (6.0), the
  # first with the process attribute list, GetFileInformationByHandleEx, LCMapStringEx and
  # CompareStringOrdinal. The loader refuses a program whose header asks for a newer one.
  add_link_options(-Wl,--major-os-version,6,--minor-os-version,0
                   -Wl,--major-subsystem-version,6,--minor-subsystem-version,0)

  # Reproducible: the same sources give the same bytes, wherever they and the build tree
  # lie. No link time in the PE header, and no absolute path in any object (__FILE__ in
  # libyaml's and the library headers' assertions included).
  add_link_options(-Wl,--no-insert-timestamp)
  add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                      -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
