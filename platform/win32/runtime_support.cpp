// The C++ runtime's failure paths, replaced for the shipped executables: a failed allocation
// ends the run as its step's failure (out_of_memory.h) instead of throwing, and a fault the
// runtime detects ends it with -1 instead of printing to standard error. The library code
// these replace (exceptions, the verbose terminate handler with its demangler and printf
// engine) is then never linked. Linked into the executables only, never into the tests.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/win32/out_of_memory.h"

using tovra::win32::endRunAtFault;
using tovra::win32::endRunOutOfMemory;

// Allocation never throws: every caller would otherwise have to handle std::bad_alloc, and
// an uncaught one ends the process with status 3, which a caller cannot tell from Java's.
void* operator new(std::size_t size) {
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  endRunOutOfMemory();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return ::operator new(size, std::nothrow);
}
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }

// The library's own code calls these where it would throw. A request beyond what can be
// allocated is an allocation failure; the rest are faults of the program.
namespace std {
void __throw_bad_alloc() { endRunOutOfMemory(); }
void __throw_bad_array_new_length() { endRunOutOfMemory(); }
void __throw_length_error(const char*) { endRunOutOfMemory(); }
void __throw_logic_error(const char*) { endRunAtFault(); }
void __throw_out_of_range(const char*) { endRunAtFault(); }
void __throw_out_of_range_fmt(const char*, ...) { endRunAtFault(); }
void __throw_invalid_argument(const char*) { endRunAtFault(); }
void __throw_domain_error(const char*) { endRunAtFault(); }
void __throw_runtime_error(const char*) { endRunAtFault(); }
void __throw_range_error(const char*) { endRunAtFault(); }
void __throw_overflow_error(const char*) { endRunAtFault(); }
void __throw_underflow_error(const char*) { endRunAtFault(); }
void __throw_bad_exception() { endRunAtFault(); }
void __throw_bad_cast() { endRunAtFault(); }
void __throw_bad_typeid() { endRunAtFault(); }
void __throw_bad_function_call() { endRunAtFault(); }
}  // namespace std

// std::terminate's default handler, which would print the exception's demangled type to
// standard error.
namespace __gnu_cxx {
// NOLINTNEXTLINE(bugprone-reserved-identifier): the runtime's own name is what is replaced.
void __verbose_terminate_handler() { endRunAtFault(); }
}  // namespace __gnu_cxx
