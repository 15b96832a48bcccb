// The tree removal's decisions on an in-memory tree: what Wine cannot show (links, and a
// read-only directory refusing its deletion) and what happens when items vanish meanwhile.
#include "launcher/update/tree_removal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "launcher/update/entry_name.h"

namespace tovra {
namespace {

constexpr uint32_t kSharingViolation = 32;
constexpr uint32_t kDirNotEmpty = 145;

// Paths use backslashes, as the removal joins them. A link has no children of its own: what
// it points to lives elsewhere in the map.
class FakeTree final : public RemovalSteps {
 public:
  enum class Type { kFile, kDirectory, kLink };
  struct Node {
    Type type = Type::kFile;
    bool readOnlyDirectory = false;  ///< refuses deletion with access denied until cleared
    uint32_t deleteError = 0;        ///< a deletion fails with this code, always
  };

  std::map<std::string, Node> nodes;
  /// Names a directory's listing gives besides its nodes, which keep it from being deleted:
  /// what another file system may hold.
  std::map<std::string, std::vector<std::string>> strayNames;
  std::vector<std::string> calls;
  /// Runs before every step: lets a test play another process.
  std::function<void(const std::string& call)> meanwhile;

  ItemKind kindOf(const std::string& path) override {
    step("kind " + path);
    const auto it = nodes.find(path);
    if (it == nodes.end()) return ItemKind::kAbsent;
    return it->second.type == Type::kDirectory ? ItemKind::kDirectory : ItemKind::kLeaf;
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    step("list " + path);
    if (!nodes.count(path)) return Error::failure("open " + path + ": msg2");
    std::vector<DirectoryEntry> entries;
    const std::string prefix = path + "\\";
    for (const auto& [name, node] : nodes) {
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const std::string rest = name.substr(prefix.size());
      if (rest.find('\\') != std::string::npos) continue;
      entries.push_back({rest, node.type == Type::kDirectory});
    }
    for (const std::string& name : strayNames[path]) entries.push_back({name});
    std::sort(entries.begin(), entries.end(),
              [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
    return entries;
  }

  uint32_t deleteLeaf(const std::string& path) override {
    step("delete " + path);
    const auto it = nodes.find(path);
    if (it == nodes.end()) return kErrorFileNotFound;
    if (it->second.deleteError != 0) return it->second.deleteError;
    nodes.erase(it);
    return 0;
  }

  uint32_t deleteDirectory(const std::string& path) override {
    step("rmdir " + path);
    const auto it = nodes.find(path);
    if (it == nodes.end()) return kErrorFileNotFound;
    if (it->second.deleteError != 0) return it->second.deleteError;
    if (it->second.readOnlyDirectory) return kErrorAccessDenied;
    if (!strayNames[path].empty()) return kDirNotEmpty;
    const std::string prefix = path + "\\";
    const auto next = std::next(it);
    if (next != nodes.end() && next->first.compare(0, prefix.size(), prefix) == 0) {
      return kDirNotEmpty;
    }
    nodes.erase(it);
    return 0;
  }

  void clearReadOnly(const std::string& path) override {
    step("clear " + path);
    if (const auto it = nodes.find(path); it != nodes.end()) it->second.readOnlyDirectory = false;
  }

  bool isGone(const std::string& path) override { return !nodes.count(path); }

  std::string message(uint32_t code) override { return "msg" + std::to_string(code); }

  std::vector<std::string> remaining() const {
    std::vector<std::string> names;
    for (const auto& entry : nodes) names.push_back(entry.first);
    return names;
  }

 private:
  void step(const std::string& call) {
    calls.push_back(call);
    if (meanwhile) meanwhile(call);
  }
};

using Type = FakeTree::Type;
using Names = std::vector<std::string>;

TEST(TreeRemoval, AReadOnlyDirectoryIsDeletedOnceItsAttributeIsCleared) {
  FakeTree tree;
  tree.nodes = {{"u", {Type::kDirectory, true}}, {"u\\d", {Type::kDirectory, true}}};
  const Error error = removeTreeWith(tree, "u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(tree.calls, (Names{"kind u", "list u", "list u\\d", "rmdir u\\d", "clear u\\d",
                               "rmdir u\\d", "rmdir u", "clear u", "rmdir u"}));
}

TEST(TreeRemoval, AccessDeniedIsTriedOnceMoreAndThenReported) {
  FakeTree tree;
  tree.nodes = {{"u", {Type::kDirectory, false, kErrorAccessDenied}}};
  const Error error = removeTreeWith(tree, "u");
  EXPECT_EQ(error.text(), "remove u: msg5");
  EXPECT_EQ(tree.calls, (Names{"kind u", "list u", "rmdir u", "clear u", "rmdir u"}));
}

TEST(TreeRemoval, LinksAreDeletedAndNeverFollowed) {
  FakeTree tree;
  tree.nodes = {{"outside", {Type::kDirectory}},
                {"outside\\keep", {}},
                {"u", {Type::kDirectory}},
                {"u\\to-dir", {Type::kLink}},
                {"u\\to-file", {Type::kLink}}};
  const Error error = removeTreeWith(tree, "u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(tree.remaining(), (Names{"outside", "outside\\keep"}));
  EXPECT_EQ(tree.calls,
            (Names{"kind u", "list u", "delete u\\to-dir", "delete u\\to-file", "rmdir u"}));
}

TEST(TreeRemoval, AnUpdateDirectoryThatIsALinkLosesTheLinkAlone) {
  FakeTree tree;
  tree.nodes = {{"outside", {Type::kDirectory}}, {"outside\\keep", {}}, {"u", {Type::kLink}}};
  const Error error = removeTreeWith(tree, "u");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(tree.remaining(), (Names{"outside", "outside\\keep"}));
  EXPECT_EQ(tree.calls, (Names{"kind u", "delete u"}));
}

TEST(TreeRemoval, ItemsThatVanishMeanwhileCountAsRemoved) {
  struct Case {
    const char* name;
    std::string vanishBefore;  // the step before which another process removes things
    std::string vanishing;     // the path removed, with everything below it
    uint32_t fileError;        // how deleting u\a fails while it is there
  };
  const Case cases[] = {
      {"a held file taken before its deletion", "delete u\\a", "u\\a", kSharingViolation},
      {"a directory taken before its listing", "list u\\d", "u\\d", 0},
      // An entry failed, but the path is gone at the end: that is success.
      {"the whole directory taken before its deletion", "rmdir u", "u", kSharingViolation},
      {"the whole tree taken before anything", "kind u", "u", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeTree tree;
    tree.nodes = {{"u", {Type::kDirectory}},
                  {"u\\a", {Type::kFile, false, c.fileError}},
                  {"u\\d", {Type::kDirectory}},
                  {"u\\d\\x", {}}};
    tree.meanwhile = [&](const std::string& call) {
      if (call != c.vanishBefore) return;
      const std::string below = c.vanishing + "\\";
      for (auto it = tree.nodes.begin(); it != tree.nodes.end();) {
        const bool goes =
            it->first == c.vanishing || it->first.compare(0, below.size(), below) == 0;
        it = goes ? tree.nodes.erase(it) : std::next(it);
      }
    };
    const Error error = removeTreeWith(tree, "u");
    EXPECT_FALSE(error) << error.text();
    EXPECT_TRUE(tree.remaining().empty());
  }
}

TEST(TreeRemoval, TheFirstEntryFailureOutranksTheDirectorysOwn) {
  FakeTree tree;
  tree.nodes = {{"u", {Type::kDirectory}},
                {"u\\a", {Type::kDirectory}},
                {"u\\a\\held", {Type::kFile, false, kSharingViolation}},
                {"u\\b", {Type::kFile, false, kSharingViolation}},
                {"u\\c", {}}};
  const Error error = removeTreeWith(tree, "u");
  EXPECT_EQ(error.text(), "remove u\\a\\held: msg32");
  EXPECT_EQ(tree.remaining(), (Names{"u", "u\\a", "u\\a\\held", "u\\b"}));
}

TEST(TreeRemoval, ANameThatIsNotOnePlainElementIsLeftAloneAndReported) {
  FakeTree tree;
  tree.nodes = {{"outside", {Type::kDirectory}}, {"outside\\keep", {}},
                {"u", {Type::kDirectory}},       {"u\\a", {}},
                {"u\\d", {Type::kDirectory}},    {"u\\d\\z", {}}};
  tree.strayNames["u"] = {"..\\outside", "nul.jar"};
  tree.strayNames["u\\d"] = {"start.ini."};
  const Error error = removeTreeWith(tree, "u");
  // Every other entry is removed; the first refusal in listing order is the one reported.
  EXPECT_EQ(error.text(), checkEntryName("u", "..\\outside").text());
  EXPECT_EQ(tree.remaining(), (Names{"outside", "outside\\keep", "u", "u\\d"}));
  for (const std::string& call : tree.calls) {
    EXPECT_EQ(call.find("outside"), std::string::npos) << call;
    EXPECT_EQ(call.find("nul.jar"), std::string::npos) << call;
    EXPECT_EQ(call.find("start.ini"), std::string::npos) << call;
  }
}

}  // namespace
}  // namespace tovra
