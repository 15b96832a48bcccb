// The launcher's environment as the system holds it, and the system's name comparison.
#include "platform/win32/environment.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/win32/windows_api.h"

namespace tovra::win32 {
namespace {

TEST(EnvironmentVariable, TellsAnEmptyValueFromAMissingVariable) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"TOVRA_EMPTY", L""));
  const std::wstring longValue(1000, L'x');
  ASSERT_TRUE(SetEnvironmentVariableW(L"TOVRA_LONG", longValue.c_str()));
  SetEnvironmentVariableW(L"TOVRA_MISSING", nullptr);

  EXPECT_EQ(environmentVariable(u"tovra_empty"), std::u16string());
  EXPECT_EQ(environmentVariable(u"TOVRA_MISSING"), std::nullopt);
  EXPECT_EQ(environmentVariable(u"Tovra_Long"), std::u16string(1000, u'x'));
}

TEST(EnvironmentEntries, HoldsEveryVariable) {
  ASSERT_TRUE(SetEnvironmentVariableW(L"TOVRA_ENTRY", L"a=b"));
  const std::vector<std::u16string> entries = environmentEntries();
  EXPECT_NE(std::find(entries.begin(), entries.end(), u"TOVRA_ENTRY=a=b"), entries.end());
}

TEST(EnvironmentNamesEqual, IgnoresCaseByTheSystemsTable) {
  EXPECT_TRUE(environmentNamesEqual(u"Path", u"PATH"));
  EXPECT_TRUE(environmentNamesEqual(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
  EXPECT_TRUE(environmentNamesEqual(u"=C:", u"=c:"));
  EXPECT_FALSE(environmentNamesEqual(u"PATH", u"PATHEXT"));
}

}  // namespace
}  // namespace tovra::win32
