// When a directory pair's file numbers vouch that a destination is not its source.
#include "launcher/update/identity_snapshot.h"

#include <gtest/gtest.h>

namespace tovra {
namespace {

TEST(IdentitySnapshot, VouchesOnlyWhenNoDestinationEntryCanBeTheSource) {
  struct Case {
    const char* what;
    std::vector<EntryIdentity> source;
    std::vector<EntryIdentity> destination;
    bool expected;  // for the name "a.txt"
  };
  const Case cases[] = {
      {"a new destination directory", {{"a.txt", 7}}, {}, true},
      {"other files in the destination", {{"b", 1}, {"a.txt", 7}}, {{"a.txt", 8}, {"x", 9}}, true},
      {"a destination entry with the source's number (a hard link, under any name)",
       {{"a.txt", 7}},
       {{"a.txt", 8}, {"other", 7}},
       false},
      {"a link in the destination, which names what it points to",
       {{"a.txt", 7}},
       {{"a.txt", 8}, {"elsewhere", 9, true}},
       false},
      {"a source that is a reparse point", {{"a.txt", 7, true}}, {}, false},
      {"a source the pass did not see", {{"b.txt", 7}}, {}, false},
      {"a name that differs only in case", {{"A.TXT", 7}}, {}, false},
      {"a file system without file numbers", {{"a.txt", 0}}, {}, false},
      {"all bits set: no number either", {{"a.txt", ~uint64_t{0}}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IdentitySnapshot(c.source, c.destination).knownDistinct("a.txt"), c.expected);
  }
}

TEST(IdentitySnapshot, AnEmptySnapshotVouchesForNothing) {
  EXPECT_FALSE(IdentitySnapshot().knownDistinct("a.txt"));
}

TEST(IdentitySnapshot, FindsEveryNameOfALargeDirectory) {
  std::vector<EntryIdentity> source;
  std::vector<EntryIdentity> destination;
  for (uint64_t i = 1000; i > 0; --i) {
    source.push_back({"f" + std::to_string(i), i});
    destination.push_back({"f" + std::to_string(i), i + 5000});
  }
  destination.push_back({"clash", 500});
  const IdentitySnapshot snapshot(source, destination);
  for (uint64_t i = 1; i <= 1000; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(snapshot.knownDistinct("f" + std::to_string(i)), i != 500);
  }
}

}  // namespace
}  // namespace tovra
