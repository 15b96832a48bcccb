# SPDX-License-Identifier: Apache-2.0
# Every compile and link flag of the project, in one place. Included from the top
# CMakeLists.txt before any target is made, so the directory-wide options reach libyaml too.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# -O2 rather than -O3: the code is small and waits on the system, never on the CPU.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")
if(WIN32)
  # The shipped executables are optimized for size: every byte of them is loaded on each
  # start. Each function and datum in a section of its own lets the linker drop what nothing
  # calls (most of libyaml's emitter, for one).
  set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG -ffunction-sections -fdata-sections")
  set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG -ffunction-sections -fdata-sections")
endif()

# Our own code: every warning is an error. libyaml is built with its own flags.
set(TOVRA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)
# The product's code reports failures as values and asks nothing of the type system at run
# time, so neither exceptions nor RTTI are compiled in (the tests keep both for GoogleTest).
set(TOVRA_PRODUCT_OPTIONS -fno-exceptions -fno-rtti)

if(TOVRA_SANITIZE OR TOVRA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # The shipped executables are optimized across translation units at link time (the
  # product's code and libyaml). The objects keep their ordinary code as well, and every
  # other program (tests, tools) links that as usual (-fno-lto). One partition: GCC 12's
  # partitioned link-time optimization stops with an internal error on this target.
  set(TOVRA_LTO_OPTIONS -flto -ffat-lto-objects)
  # A run has one thread, so function-local statics need no lock (whose code would bring
  # the runtime's exception machinery along).
  list(APPEND TOVRA_PRODUCT_OPTIONS ${TOVRA_LTO_OPTIONS} -fno-threadsafe-statics)
  # The optimized code goes into one section: link-time optimization itself leaves out
  # what nothing calls, and a section per function would pad each to 16 bytes.
  set(TOVRA_EXECUTABLE_LINK_OPTIONS -flto -flto-partition=none -fno-function-sections
      -fno-data-sections)
  # The shipped executables start in platform/win32/entry.cpp, without the C runtime's
  # start-up code. The runtime libraries are named before the default ones: left to the end, as
  # without start-up objects they are, GNU ld 2.40 crashes on the link-time-optimized link.
  set(TOVRA_EXECUTABLE_START_OPTIONS -nostartfiles -Wl,--entry=tovraStart
      -Wl,--disable-runtime-pseudo-reloc)
  set(TOVRA_EXECUTABLE_RUNTIME_LIBRARIES kernel32 msvcrt mingw32 mingwex gcc)
  add_link_options(-fno-lto)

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
  add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                      -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endif()
