// GoogleTest's entry for the Windows test programs, which are built with -municode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/wide.h"

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  args.reserve(argc);
  for (int i = 0; i < argc; ++i) args.push_back(tovra::win32::fromWide(argv[i]));
  std::vector<char*> pointers;
  pointers.reserve(args.size() + 1);
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  ::testing::InitGoogleTest(&argc, pointers.data());
  return RUN_ALL_TESTS();
}
