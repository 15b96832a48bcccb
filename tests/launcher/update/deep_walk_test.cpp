// Both tree walks over a tree far deeper than any call stack holds a recursion of.
#include <gtest/gtest.h>

#include "launcher/update/tree_copy.h"
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

// At a few hundred bytes of stack per level, a walk that recursed once per level would have
// run out long before.
constexpr size_t kDepth = 100000;

// A chain of directories named "d" below a root, with one file "f" at the bottom. A path's
// depth is read from its length, so the fake holds nothing per level and costs nothing per
// level beyond the walk's own work.
class Chain final : public CopySteps, public RemovalSteps {
 public:
  size_t made = 0;
  size_t listed = 0;
  std::vector<std::string> copies;
  size_t existingDepth = kDepth;  ///< the deepest directory not yet deleted
  bool fileDeleted = false;
  std::vector<std::string> faults;

  static size_t depthOf(const std::string& path) { return (path.size() - 1) / 2; }

  Result<bool> isDirectory(const std::string& path) override { return path.back() != 'f'; }
  std::optional<std::string> location(const std::string&) override { return std::nullopt; }
  Error makeDirectories(const std::string&) override {
    ++made;
    return {};
  }
  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    ++listed;
    if (depthOf(path) < kDepth) return std::vector<DirectoryEntry>{{"d", true, false}};
    return std::vector<DirectoryEntry>{{"f", false, false}};
  }
  Error copyFile(const FileCopy& file) override {
    copies.push_back(std::string(file.dst.substr(0, 4)) + "..." +
                     std::string(file.dst.substr(file.dst.size() - 4)) + " " +
                     std::to_string(file.dst.size()));
    return {};
  }

  ItemKind kindOf(const std::string&) override { return ItemKind::kDirectory; }
  uint32_t deleteLink(const std::string& path) override {
    faults.push_back("link at " + std::to_string(depthOf(path)));
    return 0;
  }
  uint32_t deleteLeaf(const std::string& path) override {
    // The file lies one level below the deepest directory.
    if (depthOf(path) != kDepth + 1) faults.push_back("file at " + std::to_string(depthOf(path)));
    fileDeleted = true;
    return 0;
  }
  uint32_t deleteDirectory(const std::string& path) override {
    // A directory goes only once everything below it has gone.
    const size_t depth = depthOf(path);
    if (depth != existingDepth || !fileDeleted) faults.push_back("early " + std::to_string(depth));
    existingDepth = depth - 1;
    return 0;
  }
  void clearReadOnly(const std::string&) override {}
  bool isGone(const std::string&) override { return false; }
  std::string message(uint32_t) override { return "msg"; }
};

TEST(DeepWalk, TheCopyGoesAHundredThousandLevelsDown) {
  Chain chain;
  const Error error = copyTreeWith(chain, "r", "o");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(chain.made, kDepth + 1);
  EXPECT_EQ(chain.listed, kDepth + 1);
  // One copy, of "o\d\d...\d\f".
  EXPECT_EQ(chain.copies,
            (std::vector<std::string>{"o\\d\\...\\d\\f " + std::to_string(1 + 2 * kDepth + 2)}));
}

TEST(DeepWalk, TheRemovalEmptiesAHundredThousandLevelsBottomUp) {
  Chain chain;
  const Error error = removeTreeWith(chain, "r");
  EXPECT_FALSE(error) << error.text();
  EXPECT_TRUE(chain.fileDeleted);
  EXPECT_EQ(chain.existingDepth, static_cast<size_t>(-1));  // the root went last
  EXPECT_EQ(chain.faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace tovra
