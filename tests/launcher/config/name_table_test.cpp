// The table behind anchors and tags: names keep their numbers through every growth.
#include "launcher/config/name_table.h"

#include <gtest/gtest.h>

#include <string>

namespace tovra::config {
namespace {

TEST(NameTableTest, FindsWhatWasSetAndNothingElse) {
  NameTable table;
  EXPECT_EQ(table.find("a"), nullptr);
  table.set("a", 1);
  table.set("", 2);  // an empty name is a name like any other
  ASSERT_NE(table.find("a"), nullptr);
  EXPECT_EQ(*table.find("a"), 1u);
  EXPECT_EQ(*table.find(""), 2u);
  EXPECT_EQ(table.find("b"), nullptr);
  EXPECT_EQ(table.find("a "), nullptr);
}

TEST(NameTableTest, SetReplacesAndInsertKeeps) {
  NameTable table;
  table.set("anchor", 1);
  table.set("anchor", 7);  // a later anchor of the same name wins
  EXPECT_EQ(*table.find("anchor"), 7u);

  EXPECT_EQ(table.insert("!tag", 0), std::make_pair(std::size_t{0}, true));
  EXPECT_EQ(table.insert("!tag", 5), std::make_pair(std::size_t{0}, false));
  EXPECT_EQ(*table.find("!tag"), 0u);
}

TEST(NameTableTest, KeepsEveryNameThroughGrowth) {
  NameTable table;
  for (std::size_t i = 0; i < 5000; ++i) table.set("n" + std::to_string(i), i);
  for (std::size_t i = 0; i < 5000; ++i) {
    const std::size_t* found = table.find("n" + std::to_string(i));
    ASSERT_NE(found, nullptr) << i;
    EXPECT_EQ(*found, i);
  }
  EXPECT_EQ(table.find("n5000"), nullptr);
}

}  // namespace
}  // namespace tovra::config
