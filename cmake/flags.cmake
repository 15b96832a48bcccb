# SPDX-License-Identifier: Apache-2.0
# Every compile and link flag of the project, in one place. Included from the top
# CMakeLists.txt before any target is made, so the directory-wide options reach libyaml too.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# -O2 rather than -O3: the launcher is small and waits on the system, never on the CPU.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG")

# Our own code: every warning is an error. libyaml is built with its own flags.
set(TOVRA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Werror)

if(TOVRA_SANITIZE OR TOVRA_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
  # A program shipped to people: static runtime, stripped, ASLR with high-entropy
  # addresses, NX. Only system DLLs may appear in the import table.
  add_compile_definitions(UNICODE _UNICODE)
  add_compile_options(-municode)
  add_link_options(-municode -static -s -Wl,--dynamicbase,--high-entropy-va,--nxcompat)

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
