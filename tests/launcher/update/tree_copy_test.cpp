// The tree copy's decisions over an in-memory file system: what Wine cannot show (links and
// junctions that lead into the source, names no Windows file system lists) and the
// directories the walk hands to each file's copy.
#include "launcher/update/tree_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "base/windows_path.h"
#include "launcher/update/entry_name.h"

namespace tovra {
namespace {

constexpr std::string_view kInside = "destination is inside the source";

// Paths are absolute with backslashes ("C:\base\update"). A link names another path; every
// element of a path is followed through links, as the system does.
class FakeFiles final : public CopySteps {
 public:
  enum class Type { kFile, kDirectory, kLink };
  struct Node {
    Type type = Type::kDirectory;
    std::string content;  ///< a file's bytes, a link's target
  };

  std::map<std::string, Node> nodes;
  /// Names a listing gives besides the nodes below it: what another file system may hold.
  std::map<std::string, std::vector<std::string>> strayNames;
  std::vector<std::string> calls;

  void file(const std::string& path, std::string content) {
    nodes[path] = {Type::kFile, std::move(content)};
  }
  void directory(const std::string& path) { nodes[path] = {Type::kDirectory, {}}; }
  void link(const std::string& path, std::string target) {
    nodes[path] = {Type::kLink, std::move(target)};
  }

  /// `path` with every link on it followed.
  std::string resolve(const std::string& path) const {
    std::string done;
    size_t pos = 0;
    while (pos < path.size()) {
      const size_t end = std::min(path.find('\\', pos + 1), path.size());
      done += path.substr(pos, end - pos);
      pos = end;
      const auto it = nodes.find(done);
      if (it != nodes.end() && it->second.type == Type::kLink) done = resolve(it->second.content);
    }
    return done;
  }

  const Node* find(const std::string& path) const {
    const auto it = nodes.find(resolve(path));
    return it == nodes.end() ? nullptr : &it->second;
  }

  Result<bool> isDirectory(const std::string& path) override {
    calls.push_back("status " + path);
    const Node* node = find(path);
    if (node == nullptr) return Error::failure("CreateFile " + path + ": msg2");
    return node->type == Type::kDirectory;
  }

  std::optional<std::string> location(const std::string& path) override { return resolve(path); }

  Error makeDirectories(const std::string& path) override {
    if (const Node* node = find(path)) {
      return node->type == Type::kDirectory ? Error() : Error::failure("mkdir " + path + ": msg3");
    }
    calls.push_back("mkdir " + path);
    nodes[resolve(path)] = {Type::kDirectory, {}};
    return {};
  }

  Result<std::vector<DirectoryEntry>> list(const std::string& path) override {
    calls.push_back("list " + path);
    const std::string dir = resolve(path) + "\\";
    std::vector<DirectoryEntry> entries;
    for (const auto& [name, node] : nodes) {
      if (name.compare(0, dir.size(), dir) != 0) continue;
      const std::string rest = name.substr(dir.size());
      if (rest.find('\\') != std::string::npos) continue;
      entries.push_back({rest, node.type == Type::kDirectory, node.type == Type::kLink});
    }
    for (const std::string& name : strayNames[path]) entries.push_back({name, false, false});
    std::sort(entries.begin(), entries.end(), [](const DirectoryEntry& a, const DirectoryEntry& b) {
      return nameBefore(a.name, b.name);
    });
    return entries;
  }

  Error copyFile(const FileCopy& file) override {
    calls.push_back("copy " + std::string(file.src) + " -> " + std::string(file.dst) + " in " +
                    std::string(file.srcDir) + " | " + std::string(file.dstDir) + " | " +
                    std::string(file.name));
    const Node* source = find(std::string(file.src));
    if (source == nullptr) return Error::failure("open " + std::string(file.src) + ": msg2");
    nodes[resolve(std::string(file.dst))] = {Type::kFile, source->content};
    return {};
  }

  std::vector<std::string> copies() const {
    std::vector<std::string> out;
    for (const std::string& call : calls) {
      if (call.rfind("copy ", 0) == 0) out.push_back(call.substr(5, call.find(" in ") - 5));
    }
    return out;
  }
};

using Names = std::vector<std::string>;

TEST(TreeCopy, WalksDepthFirstAndTellsEachCopyItsDirectories) {
  struct Case {
    const char* dst;
    Names expected;
  };
  // The top's joins are cleaned ("." and a root); the levels below grow by "\name".
  const Case cases[] = {
      {"C:\\out\\",
       {"C:\\src\\B.txt -> C:\\out\\B.txt in C:\\src | C:\\out | B.txt",
        "C:\\src\\Z\\deep\\in.txt -> C:\\out\\Z\\deep\\in.txt in C:\\src\\Z\\deep | "
        "C:\\out\\Z\\deep | in.txt",
        "C:\\src\\Z\\z.txt -> C:\\out\\Z\\z.txt in C:\\src\\Z | C:\\out\\Z | z.txt",
        "C:\\src\\a.txt -> C:\\out\\a.txt in C:\\src | C:\\out | a.txt"}},
      {"",
       {"C:\\src\\B.txt -> B.txt in C:\\src | . | B.txt",
        "C:\\src\\Z\\deep\\in.txt -> Z\\deep\\in.txt in C:\\src\\Z\\deep | Z\\deep | in.txt",
        "C:\\src\\Z\\z.txt -> Z\\z.txt in C:\\src\\Z | Z | z.txt",
        "C:\\src\\a.txt -> a.txt in C:\\src | . | a.txt"}},
      {"D:/",
       {"C:\\src\\B.txt -> D:\\B.txt in C:\\src | D:\\ | B.txt",
        "C:\\src\\Z\\deep\\in.txt -> D:\\Z\\deep\\in.txt in C:\\src\\Z\\deep | D:\\Z\\deep | "
        "in.txt",
        "C:\\src\\Z\\z.txt -> D:\\Z\\z.txt in C:\\src\\Z | D:\\Z | z.txt",
        "C:\\src\\a.txt -> D:\\a.txt in C:\\src | D:\\ | a.txt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dst);
    FakeFiles files;
    files.directory("C:");
    files.directory("D:");
    files.directory("C:\\src");
    files.file("C:\\src\\a.txt", "a");
    files.file("C:\\src\\B.txt", "b");
    files.directory("C:\\src\\Z");
    files.directory("C:\\src\\Z\\deep");
    files.file("C:\\src\\Z\\deep\\in.txt", "in");
    files.file("C:\\src\\Z\\z.txt", "z");
    files.link("C:\\src\\link", "C:\\elsewhere");
    const Error error = copyTreeWith(files, "C:\\src", c.dst);
    EXPECT_FALSE(error) << error.text();
    Names copies;
    for (const std::string& call : files.calls) {
      if (call.rfind("copy ", 0) == 0) copies.push_back(call.substr(5));
    }
    EXPECT_EQ(copies, c.expected);
  }
}

TEST(TreeCopy, RefusesEveryDestinationThatResolvesIntoTheSource) {
  struct Case {
    const char* what;
    std::function<void(FakeFiles&)> arrange;
    std::string src;
    std::string dst;
    Names copies;  // made before the refusal
  };
  const Case cases[] = {
      {"the destination is a link to the source",
       [](FakeFiles& f) { f.link("C:\\out", "C:\\base\\update"); },
       "C:\\base\\update",
       "C:\\out",
       {}},
      {"a missing destination below a junction into the source",
       [](FakeFiles& f) { f.link("C:\\j", "C:\\base\\update\\lib"); },
       "C:\\base\\update",
       "C:\\j\\new\\deeper",
       {}},
      {"the source is a link to the destination's parent",
       [](FakeFiles& f) { f.link("C:\\base\\update", "C:"); },
       "C:\\base\\update",
       "C:\\base",
       {}},
      {"a destination directory below the top is a junction into the source",
       [](FakeFiles& f) { f.link("C:\\base\\lib", "C:\\base\\update"); },
       "C:\\base\\update",
       "C:\\base",
       {"C:\\base\\update\\a.txt -> C:\\base\\a.txt"}},
      {"the staged tree holds its own update directory",
       [](FakeFiles& f) {
         f.directory("C:\\base\\update\\update");
         f.file("C:\\base\\update\\update\\b.txt", "b");
       },
       "C:\\base\\update",
       "C:\\base",
       {"C:\\base\\update\\a.txt -> C:\\base\\a.txt",
        "C:\\base\\update\\lib\\x.jar -> C:\\base\\lib\\x.jar"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeFiles files;
    files.directory("C:");
    files.directory("C:\\base");
    files.directory("C:\\base\\update");
    files.file("C:\\base\\update\\a.txt", "a");
    files.directory("C:\\base\\update\\lib");
    files.file("C:\\base\\update\\lib\\x.jar", "x");
    c.arrange(files);
    EXPECT_EQ(copyTreeWith(files, c.src, c.dst).text(), kInside);
    EXPECT_EQ(files.copies(), c.copies);
    // Nothing was made inside the source.
    for (const std::string& call : files.calls) {
      if (call.rfind("mkdir ", 0) != 0) continue;
      EXPECT_FALSE(isSameOrInside(files.resolve(call.substr(6)), files.resolve(c.src))) << call;
    }
  }
}

TEST(TreeCopy, CopiesASourceReachedThroughALinkAndADestinationLinkedElsewhere) {
  FakeFiles files;
  files.directory("C:");
  files.directory("C:\\base");
  files.directory("C:\\staging");
  files.file("C:\\staging\\a.txt", "a");
  files.directory("C:\\staging\\lib");
  files.file("C:\\staging\\lib\\x.jar", "x");
  files.link("C:\\base\\update", "C:\\staging");
  files.directory("C:\\shared");
  files.link("C:\\base\\lib", "C:\\shared");
  const Error error = copyTreeWith(files, "C:\\base\\update", "C:\\base");
  EXPECT_FALSE(error) << error.text();
  EXPECT_EQ(files.nodes["C:\\base\\a.txt"].content, "a");
  EXPECT_EQ(files.nodes["C:\\shared\\x.jar"].content, "x");
}

TEST(TreeCopy, RefusesANameThatIsNotOnePlainElementBeforeTouchingIt) {
  // Names no NTFS volume lists, but other file systems and network shares may.
  const char* const names[] = {"..\\..\\victim", "a/b", "..", "nul.jar", "start.ini."};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    FakeFiles files;
    files.directory("C:");
    files.directory("C:\\victim");
    files.file("C:\\victim\\precious", "precious");
    files.directory("C:\\src");
    files.directory("C:\\src\\sub");
    files.file("C:\\src\\sub\\!first", "first");
    files.file("C:\\src\\sub\\~last", "last");
    files.strayNames["C:\\src\\sub"] = {name};
    EXPECT_EQ(copyTreeWith(files, "C:\\src", "C:\\dst").text(),
              checkEntryName("C:\\src\\sub", name).text());
    EXPECT_EQ(files.copies(), (Names{"C:\\src\\sub\\!first -> C:\\dst\\sub\\!first"}));
    EXPECT_EQ(files.nodes["C:\\victim\\precious"].content, "precious");
  }
}

}  // namespace
}  // namespace tovra
