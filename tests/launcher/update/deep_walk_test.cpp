// Both tree walks over a tree far deeper than any call stack holds a recursion of.
#include <gtest/gtest.h>

#include "launcher/update/tree_copy.h"
#include "launcher/update/tree_removal.h"

namespace tovra {
namespace {

// At a few hundred bytes of stack per level, a walk that recursed once per level would have
// run out long before.
constexpr size_t kDepth = 100000;

// An open file with nothing in it, taking every byte written.
class EmptyFile final : public OpenFile {
 public:
  SystemResult<size_t> read(std::span<char>) override { return {0, {}}; }
  SystemResult<size_t> write(std::span<const char> bytes) override { return {bytes.size(), {}}; }
  SystemError flush() override { return {}; }
  SystemError close() override { return {}; }
  std::optional<uint32_t> attributes() override { return kAttributeNormal; }
  std::optional<FileIdentity> identity() override { return std::nullopt; }
  std::optional<uint64_t> size() override { return 0; }
};

// Two chains of directories named "d", the source below "r" and the destination below "o",
// both there already (as a base directory is), with one file "f" at the bottom of the source. A
// path's depth is read from its length, so the file system holds nothing per level and costs
// nothing per level beyond the walk's own work; it places every item at its name, so no location is
// compared.
class Chain final : public FileSystem {
 public:
  size_t listed = 0;
  std::vector<std::string> copies;
  size_t existingDepth = kDepth;  ///< the deepest source directory not yet deleted
  bool fileDeleted = false;
  std::vector<std::string> faults;

  static size_t depthOf(std::string_view path) { return (path.size() - 1) / 2; }
  static bool isFile(std::string_view path) { return path.back() == 'f'; }

  StatusQuery status(std::string_view path) override {
    return {FileStatus{!isFile(path), kWritablePermissions}, {}};
  }
  Listing list(std::string_view path) override {
    ++listed;
    const bool bottom = depthOf(path) == kDepth;
    return {{ListedEntry{bottom ? "f" : "d", bottom ? kAttributeNormal : kAttributeDirectory, 0}},
            {}};
  }
  SystemResult<std::unique_ptr<OpenFile>> openForReading(std::string_view) override {
    return {std::make_unique<EmptyFile>(), {}};
  }
  std::string message(const SystemError&) override { return "msg"; }
  SystemResult<ItemAttributes> itemAttributes(std::string_view path) override {
    if (fileDeleted && isFile(path)) return {{}, {kErrorFileNotFound}};
    return {ItemAttributes{isFile(path) ? kAttributeNormal : kAttributeDirectory, {}}, {}};
  }
  SystemError setAttributes(std::string_view, uint32_t) override { return {}; }
  SystemError makeDirectory(std::string_view path) override {
    faults.push_back("made at " + std::to_string(depthOf(path)));
    return {};
  }
  SystemResult<std::unique_ptr<OpenFile>> createForWriting(std::string_view path) override {
    copies.push_back(std::string(path.substr(0, 4)) + "..." +
                     std::string(path.substr(path.size() - 4)) + " " + std::to_string(path.size()));
    return {std::make_unique<EmptyFile>(), {}};
  }
  SystemError deleteFile(std::string_view path) override {
    // The file lies one level below the deepest directory.
    if (depthOf(path) != kDepth + 1) faults.push_back("file at " + std::to_string(depthOf(path)));
    fileDeleted = true;
    return {};
  }
  SystemError deleteDirectory(std::string_view path) override {
    // A directory goes only once everything below it has gone.
    const size_t depth = depthOf(path);
    if (depth != existingDepth || !fileDeleted) faults.push_back("early " + std::to_string(depth));
    existingDepth = depth - 1;
    return {};
  }
  SystemError deleteLink(std::string_view path) override {
    faults.push_back("link at " + std::to_string(depthOf(path)));
    return {};
  }
  std::optional<FileIdentity> identityOf(std::string_view) override { return std::nullopt; }
  std::optional<std::vector<EntryIdentity>> identitiesIn(std::string_view) override {
    return std::nullopt;
  }
  std::optional<std::string> location(std::string_view) override { return std::nullopt; }
};

TEST(DeepWalk, TheCopyGoesAHundredThousandLevelsDown) {
  Chain chain;
  const Error error = CopyDir(chain, "r", "o");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(chain.listed, kDepth + 1);
  EXPECT_EQ(chain.faults, std::vector<std::string>{});
  // One copy, of "o\d\d...\d\f".
  EXPECT_EQ(chain.copies,
            (std::vector<std::string>{"o\\d\\...\\d\\f " + std::to_string(1 + 2 * kDepth + 2)}));
}

TEST(DeepWalk, TheRemovalEmptiesAHundredThousandLevelsBottomUp) {
  Chain chain;
  const Error error = removeTree(chain, "r");
  EXPECT_FALSE(error) << error.text();
  EXPECT_TRUE(chain.fileDeleted);
  EXPECT_EQ(chain.existingDepth, static_cast<size_t>(-1));  // the root went last
  EXPECT_EQ(chain.faults, std::vector<std::string>{});
}

}  // namespace
}  // namespace tovra
