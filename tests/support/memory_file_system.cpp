// The in-memory file system: a tree of nodes per drive, looked up with Windows' path rules.
#include "tests/support/memory_file_system.h"

#include <algorithm>
#include <utility>

#include "base/ascii.h"
#include "base/device_name.h"
#include "base/windows_path.h"

namespace tovra::testing {

namespace {

constexpr int kMaxLinkDepth = 31;

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toAsciiLower(c);
  return out;
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = toAsciiUpper(c);
  return out;
}

// `path` as an absolute, cleaned path with a drive letter, or empty when it names no drive
// (a network or device path, which this file system does not have).
std::string absolute(std::string_view path) {
  std::string text(path);
  if (text.size() >= 4 && isPathSeparator(text[0]) && isPathSeparator(text[1]) && text[2] == '?' &&
      isPathSeparator(text[3])) {
    text.erase(0, 4);
  }
  const size_t volume = volumeNameLength(text);
  if (volume == 0) {
    text = !text.empty() && isPathSeparator(text[0])
               ? std::string(MemoryFileSystem::kCurrentDirectory.substr(0, 2)) + text
               : std::string(MemoryFileSystem::kCurrentDirectory) + "\\" + text;
  } else if (volume != 2 || text[1] != ':') {
    return {};
  } else if (text.size() == 2 || !isPathSeparator(text[2])) {
    text.insert(2, "\\");  // a drive's current directory is its root here
  }
  return cleanPath(text);
}

// The elements after "X:\".
std::vector<std::string> elementsOf(const std::string& full) {
  std::vector<std::string> elements;
  size_t pos = 3;
  while (pos < full.size()) {
    size_t end = full.find('\\', pos);
    if (end == std::string::npos) end = full.size();
    elements.push_back(full.substr(pos, end - pos));
    pos = end + 1;
  }
  return elements;
}

}  // namespace

struct MemoryFileSystem::Node {
  enum class Type { kFile, kDirectory, kDevice };
  Type type = Type::kFile;
  uint32_t attributes = 0;
  uint32_t reparseTag = 0;
  std::optional<std::string> target;  // a link's
  bool unixLink = false;              // Wine's view of a Unix link: followed for every step
  std::string bytes;
  std::map<std::string, std::pair<std::string, std::shared_ptr<Node>>> children;  // by key
  uint64_t id = 0;
  int openCount = 0;
  bool isDirectory() const { return type == Type::kDirectory; }
};

struct MemoryFileSystem::Found {
  std::shared_ptr<Node> node;    // empty when missing
  std::shared_ptr<Node> parent;  // the directory that holds (or would hold) the last element
  std::string name;              // the last element as written
  std::string canonical;         // the resolved path of `node` (or of `parent` and `name`)
  WindowsCode code;
  bool device = false;
};

// An open file: a node and a position, and what the open allows.
class MemoryFileSystem::File final : public OpenFile {
 public:
  File(MemoryFileSystem& fs, std::shared_ptr<Node> node, std::string path, bool writable)
      : fs_(fs), node_(std::move(node)), path_(std::move(path)), writable_(writable) {
    ++node_->openCount;
  }
  ~File() override {
    if (!closed_) --node_->openCount;
  }

  SystemResult<size_t> read(std::span<char> buffer) override {
    fs_.record("read", path_);
    if (closed_) return {0, {kErrorInvalidFunction}};
    if (const WindowsCode code = fs_.injected(path_, Step::kRead)) return {0, {code}};
    if (node_->isDirectory()) return {0, {kErrorInvalidFunction}};
    const std::string& bytes = node_->bytes;
    const size_t count =
        position_ >= bytes.size() ? 0 : std::min(buffer.size(), bytes.size() - position_);
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(position_), count, buffer.begin());
    position_ += count;
    return {count, {}};
  }

  SystemResult<size_t> write(std::span<const char> bytes) override {
    fs_.record("write", path_);
    if (closed_) return {0, {kErrorInvalidFunction}};
    if (const WindowsCode code = fs_.injected(path_, Step::kWrite)) return {0, {code}};
    if (!writable_ || node_->type != Node::Type::kFile) return {0, {kErrorAccessDenied}};
    const size_t count =
        fs_.writeLimit == 0 ? bytes.size() : std::min(bytes.size(), fs_.writeLimit);
    std::string& content = node_->bytes;
    if (content.size() < position_ + count) content.resize(position_ + count);
    std::copy_n(bytes.begin(), count, content.begin() + static_cast<std::ptrdiff_t>(position_));
    position_ += count;
    return {count, {}};
  }

  SystemError flush() override {
    fs_.record("flush", path_);
    if (closed_) return {kErrorInvalidFunction};
    if (const WindowsCode code = fs_.injected(path_, Step::kFlush)) return {code};
    return writable_ ? SystemError{} : SystemError{kErrorAccessDenied};
  }

  SystemError close() override {
    fs_.record("close", path_);
    if (closed_) return {kErrorInvalidFunction};
    closed_ = true;
    --node_->openCount;
    return {fs_.injected(path_, Step::kClose)};
  }

  std::optional<uint32_t> attributes() override {
    if (closed_ || node_->type == Node::Type::kDevice) return std::nullopt;
    return node_->attributes;
  }
  std::optional<FileIdentity> identity() override {
    if (closed_ || node_->type == Node::Type::kDevice) return std::nullopt;
    return FileIdentity{1, node_->id};
  }
  std::optional<uint64_t> size() override {
    if (closed_ || node_->type != Node::Type::kFile) return std::nullopt;
    return node_->bytes.size();
  }

 private:
  MemoryFileSystem& fs_;
  std::shared_ptr<Node> node_;
  std::string path_;
  bool writable_ = false;
  bool closed_ = false;
  size_t position_ = 0;
};

MemoryFileSystem::MemoryFileSystem() { addDirectory(kCurrentDirectory); }
MemoryFileSystem::~MemoryFileSystem() = default;

// Every element but the last is followed when it is a link, and the last when asked; a link
// restarts the lookup at its target with the rest of the path after it.
MemoryFileSystem::Found MemoryFileSystem::find(std::string_view path, bool followLast) const {
  Found found;
  std::string full = absolute(path);
  if (path.find('\0') != std::string_view::npos) {
    found.code = kErrorInvalidArgument;
    return found;
  }
  if (full.empty()) {
    found.code = kErrorBadNetPath;
    return found;
  }
  for (int depth = 0; depth <= kMaxLinkDepth; ++depth) {
    const auto volume = volumes_.find(lower(full.substr(0, 2)));
    if (volume == volumes_.end()) {
      found.code = kErrorPathNotFound;
      return found;
    }
    std::vector<std::string> elements = elementsOf(full);
    std::shared_ptr<Node> node = volume->second;
    std::string canonical = upper(full.substr(0, 2)) + "\\";
    bool restarted = false;
    for (size_t i = 0; i < elements.size(); ++i) {
      const bool last = i + 1 == elements.size();
      if (!node->isDirectory()) {
        found.code = kErrorPathNotFound;
        return found;
      }
      if (last && isReservedDeviceName(elements[i])) {
        found.device = true;
        found.name = elements[i];
        return found;
      }
      const auto child = node->children.find(lower(elements[i]));
      if (child == node->children.end()) {
        found.code = last ? kErrorFileNotFound : kErrorPathNotFound;
        if (last) {
          found.parent = node;
          found.name = elements[i];
          found.canonical = joinPath(canonical, elements[i]);
        }
        return found;
      }
      const std::shared_ptr<Node>& next = child->second.second;
      if (next->target && (!last || followLast)) {
        // Relative targets are taken from the link's directory.
        std::string target = *next->target;
        if (volumeNameLength(target) == 0 && !(!target.empty() && isPathSeparator(target[0]))) {
          target = joinPath(canonical, target);
        }
        for (size_t rest = i + 1; rest < elements.size(); ++rest) {
          target.append("\\").append(elements[rest]);
        }
        full = absolute(target);
        if (full.empty()) {
          found.code = kErrorBadNetPath;
          return found;
        }
        restarted = true;
        break;
      }
      if (last) {
        found.parent = node;
        found.name = elements[i];
      }
      canonical = joinPath(canonical, child->second.first);
      node = next;
    }
    if (restarted) continue;
    found.node = node;
    found.canonical = canonical;
    return found;
  }
  found.code = kErrorCantResolveFilename;
  return found;
}

MemoryFileSystem::Found MemoryFileSystem::findToChange(std::string_view path) const {
  Found found = find(path, false);
  if (found.node && found.node->unixLink) found = find(path, true);
  return found;
}

std::optional<uint32_t> MemoryFileSystem::listedAttributes(const Node& node,
                                                           std::string_view path) const {
  if (!node.unixLink) return node.attributes == 0 ? kAttributeNormal : node.attributes;
  const Found target = find(path, true);
  if (!target.node) return std::nullopt;
  const uint32_t attributes =
      target.node->attributes == 0 ? kAttributeNormal : target.node->attributes;
  return target.node->isDirectory() ? attributes | kAttributeReparsePoint : attributes;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::parentFor(std::string_view path,
                                                                    std::string& name,
                                                                    WindowsCode& code) {
  const Found found = find(path, false);
  if (found.node) {
    code = kErrorAlreadyExists;
    return found.parent;
  }
  if (found.code != kErrorFileNotFound || !found.parent) {
    code = found.code;
    return nullptr;
  }
  code = {};
  name = found.name;
  return found.parent;
}

void MemoryFileSystem::place(std::string_view path, std::shared_ptr<Node> node) {
  const std::string full = absolute(path);
  const std::vector<std::string> elements = elementsOf(full);
  std::shared_ptr<Node>& root = volumes_[lower(full.substr(0, 2))];
  if (!root) {
    root = std::make_shared<Node>();
    root->type = Node::Type::kDirectory;
    root->attributes = kAttributeDirectory;
    root->id = ++lastId_;
  }
  std::shared_ptr<Node> dir = root;
  for (size_t i = 0; i + 1 < elements.size(); ++i) {
    auto& slot = dir->children[lower(elements[i])];
    if (!slot.second || !slot.second->isDirectory() || slot.second->target) {
      slot.first = elements[i];
      slot.second = std::make_shared<Node>();
      slot.second->type = Node::Type::kDirectory;
      slot.second->attributes = kAttributeDirectory;
      slot.second->id = ++lastId_;
    }
    dir = slot.second;
  }
  if (elements.empty()) return;
  dir->children[lower(elements.back())] = {elements.back(), std::move(node)};
}

void MemoryFileSystem::addFile(std::string_view path, std::string_view bytes, uint32_t attributes) {
  auto node = std::make_shared<Node>();
  node->bytes = std::string(bytes);
  node->attributes = kAttributeArchive | attributes;
  node->id = ++lastId_;
  place(path, std::move(node));
}

void MemoryFileSystem::addDirectory(std::string_view path, uint32_t attributes) {
  const Found found = find(path, false);
  if (found.node && found.node->isDirectory() && !found.node->target) {
    found.node->attributes = kAttributeDirectory | attributes;
    return;
  }
  auto node = std::make_shared<Node>();
  node->type = Node::Type::kDirectory;
  node->attributes = kAttributeDirectory | attributes;
  node->id = ++lastId_;
  place(path, std::move(node));
}

void MemoryFileSystem::addLink(std::string_view path, std::string_view target, bool toDirectory,
                               uint32_t reparseTag) {
  auto node = std::make_shared<Node>();
  node->type = toDirectory ? Node::Type::kDirectory : Node::Type::kFile;
  node->attributes =
      kAttributeReparsePoint | (toDirectory ? kAttributeDirectory : kAttributeArchive);
  node->reparseTag = reparseTag;
  node->target = std::string(target);
  node->id = ++lastId_;
  place(path, std::move(node));
}

void MemoryFileSystem::addUnixLink(std::string_view path, std::string_view target,
                                   bool toDirectory) {
  addLink(path, target, toDirectory, 0);
  const Found found = find(path, false);
  found.node->unixLink = true;
  if (!toDirectory) found.node->attributes = kAttributeArchive;
}

void MemoryFileSystem::addHardLink(std::string_view path, std::string_view existing) {
  const Found found = find(existing, false);
  if (found.node) place(path, found.node);
}

void MemoryFileSystem::erase(std::string_view path) {
  const Found found = find(path, false);
  if (found.node && found.parent) found.parent->children.erase(lower(found.name));
}

void MemoryFileSystem::addListedName(std::string_view dir, std::string name) {
  listedNames_[lower(absolute(dir))].push_back(std::move(name));
}

bool MemoryFileSystem::exists(std::string_view path) const {
  const Found found = find(path, false);
  return found.node != nullptr || found.device;
}

std::optional<std::string> MemoryFileSystem::bytesOf(std::string_view path) const {
  const Found found = find(path, true);
  if (!found.node || found.node->type != Node::Type::kFile) return std::nullopt;
  return found.node->bytes;
}

std::optional<uint32_t> MemoryFileSystem::attributesOf(std::string_view path) const {
  const Found found = find(path, false);
  if (!found.node) return std::nullopt;
  return found.node->attributes;
}

std::string MemoryFileSystem::tree(std::string_view path) const {
  const Found found = find(path, true);
  if (!found.node || !found.node->isDirectory()) return "(no directory)";
  std::string out;
  std::function<void(const Node&, int)> show = [&](const Node& dir, int depth) {
    std::vector<std::pair<std::string, std::shared_ptr<Node>>> entries;
    for (const auto& entry : dir.children) entries.push_back(entry.second);
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return nameBefore(a.first, b.first); });
    for (const auto& [name, node] : entries) {
      out.append(static_cast<size_t>(depth) * 2, ' ').append(name);
      if (node->target) {
        out.append(" -> ").append(*node->target);
      } else if (node->isDirectory()) {
        out.append("/");
      } else {
        out.append(" = ").append(node->bytes);
      }
      if ((node->attributes & kAttributeReadOnly) != 0) out.append(" [R]");
      if ((node->attributes & kAttributeHidden) != 0) out.append(" [H]");
      if ((node->attributes & kAttributeSystem) != 0) out.append(" [S]");
      out.append("\n");
      if (node->isDirectory() && !node->target) show(*node, depth + 1);
    }
  };
  show(*found.node, 0);
  return out;
}

void MemoryFileSystem::fail(std::string_view path, Step step, WindowsCode code) {
  failures_[{lower(absolute(path)), step}] = {code, false};
}

void MemoryFileSystem::failOnce(std::string_view path, Step step, WindowsCode code) {
  failures_[{lower(absolute(path)), step}] = {code, true};
}

WindowsCode MemoryFileSystem::injected(std::string_view path, Step step) {
  if (cut_ && step < Step::kRead) return kErrorAccessDenied;
  const auto it = failures_.find({lower(absolute(path)), step});
  if (it == failures_.end()) return {};
  const WindowsCode code = it->second.first;
  if (it->second.second) failures_.erase(it);
  return code;
}

void MemoryFileSystem::cutOffAfter(size_t count) { alive_ = count; }

void MemoryFileSystem::restore() { alive_.reset(); }

void MemoryFileSystem::record(std::string_view operation, std::string_view path) {
  const bool ofOpenFile =
      operation == "read" || operation == "write" || operation == "flush" || operation == "close";
  if (!ofOpenFile) {
    cut_ = alive_ && *alive_ == 0;
    if (cut_) return;
    if (alive_) --*alive_;
  }
  std::string call(operation);
  call.append(" ").append(path);
  calls.push_back(call);
  if (meanwhile && !inMeanwhile_) {
    inMeanwhile_ = true;
    meanwhile(call);
    inMeanwhile_ = false;
  }
}

StatusQuery MemoryFileSystem::status(std::string_view path) {
  record("status", path);
  if (const WindowsCode code = injected(path, Step::kStatus)) return {{}, {code, "CreateFile"}};
  const Found found = find(path, true);
  if (found.device) return {statusFor(kAttributeNormal), {}};
  if (!found.node) return {{}, {found.code, "CreateFile"}};
  return {statusFor(found.node->attributes), {}};
}

SystemResult<ItemAttributes> MemoryFileSystem::itemAttributes(std::string_view path) {
  record("attributes", path);
  if (const WindowsCode code = injected(path, Step::kItemAttributes)) return {{}, {code}};
  const Found found = find(path, false);
  if (found.device) return {ItemAttributes{kAttributeArchive, std::nullopt}, {}};
  if (!found.node) return {{}, {found.code}};
  const std::optional<uint32_t> attributes = listedAttributes(*found.node, path);
  if (!attributes) return {{}, {kErrorFileNotFound}};
  ItemAttributes item;
  item.attributes = *attributes;
  if ((item.attributes & kAttributeReparsePoint) != 0) item.reparseTag = found.node->reparseTag;
  return {item, {}};
}

// The directory and reparse-point bits are the item's nature, which setting cannot change;
// "normal" alone means no other attribute.
SystemError MemoryFileSystem::setAttributes(std::string_view path, uint32_t attributes) {
  record("setattr", path);
  if (const WindowsCode code = injected(path, Step::kSetAttributes)) return {code};
  const Found found = findToChange(path);
  if (!found.node) return {found.device ? kErrorAccessDenied : found.code};
  constexpr uint32_t kNature = kAttributeDirectory | kAttributeReparsePoint;
  const uint32_t wanted = attributes == kAttributeNormal ? 0 : attributes & ~kAttributeNormal;
  found.node->attributes = (found.node->attributes & kNature) | (wanted & ~kNature);
  return {};
}

Listing MemoryFileSystem::list(std::string_view path) {
  record("list", path);
  Listing listing;
  if (const WindowsCode code = injected(path, Step::kListOpen)) return {{}, {code, "open"}};
  const Found found = find(path, true);
  if (!found.node) return {{}, {found.device ? kErrorPathNotFound : found.code, "open"}};
  if (!found.node->isDirectory()) return {{}, {kErrorPathNotFound, "readdir"}};
  if (const WindowsCode code = injected(path, Step::kListStart)) return {{}, {code, "readdir"}};
  if (const WindowsCode code = injected(path, Step::kListNext)) {
    return {{}, {code, "FindNextFile"}};
  }
  for (const auto& [key, entry] : found.node->children) {
    const Node& node = *entry.second;
    const std::optional<uint32_t> attributes =
        listedAttributes(node, joinPath(found.canonical, entry.first));
    if (attributes) listing.value.push_back(ListedEntry{entry.first, *attributes, node.reparseTag});
  }
  if (const auto stray = listedNames_.find(lower(absolute(path))); stray != listedNames_.end()) {
    for (const std::string& name : stray->second)
      listing.value.push_back({name, kAttributeNormal, 0});
  }
  return listing;
}

SystemError MemoryFileSystem::makeDirectory(std::string_view path) {
  record("mkdir", path);
  if (const WindowsCode code = injected(path, Step::kMakeDirectory)) return {code};
  std::string name;
  WindowsCode code;
  const std::shared_ptr<Node> parent = parentFor(path, name, code);
  if (code) return {code};
  auto node = std::make_shared<Node>();
  node->type = Node::Type::kDirectory;
  node->attributes = kAttributeDirectory;
  node->id = ++lastId_;
  parent->children[lower(name)] = {name, std::move(node)};
  return {};
}

SystemResult<std::unique_ptr<OpenFile>> MemoryFileSystem::openForReading(std::string_view path) {
  record("open", path);
  if (const WindowsCode code = injected(path, Step::kOpenForReading)) return {nullptr, {code}};
  const Found found = find(path, true);
  if (found.device) {
    auto device = std::make_shared<Node>();
    device->type = Node::Type::kDevice;
    return {std::make_unique<File>(*this, device, std::string(path), false), {}};
  }
  if (!found.node) return {nullptr, {found.code}};
  return {std::make_unique<File>(*this, found.node, std::string(path), false), {}};
}

SystemResult<std::unique_ptr<OpenFile>> MemoryFileSystem::createForWriting(std::string_view path) {
  record("create", path);
  if (const WindowsCode code = injected(path, Step::kCreateForWriting)) return {nullptr, {code}};
  const Found found = find(path, true);
  if (found.device) {
    auto device = std::make_shared<Node>();
    device->type = Node::Type::kDevice;
    return {std::make_unique<File>(*this, device, std::string(path), true), {}};
  }
  if (found.node) {
    constexpr uint32_t kRefused = kAttributeReadOnly | kAttributeHidden | kAttributeSystem;
    if (found.node->isDirectory() || (found.node->attributes & kRefused) != 0) {
      return {nullptr, {kErrorAccessDenied}};
    }
    found.node->bytes.clear();
    return {std::make_unique<File>(*this, found.node, std::string(path), true), {}};
  }
  if (found.code != kErrorFileNotFound || !found.parent) return {nullptr, {found.code}};
  auto node = std::make_shared<Node>();
  node->attributes = kAttributeArchive;
  node->id = ++lastId_;
  found.parent->children[lower(found.name)] = {found.name, node};
  return {std::make_unique<File>(*this, node, std::string(path), true), {}};
}

SystemError MemoryFileSystem::deleteFile(std::string_view path) {
  record("delete", path);
  if (const WindowsCode code = injected(path, Step::kDeleteFile)) return {code};
  const Found found = findToChange(path);
  if (!found.node) return {found.device ? kErrorAccessDenied : found.code};
  if ((found.node->attributes & (kAttributeDirectory | kAttributeReadOnly)) != 0) {
    return {kErrorAccessDenied};
  }
  if (found.node->openCount > 0) return {kErrorSharingViolation};
  found.parent->children.erase(lower(found.name));
  return {};
}

SystemError MemoryFileSystem::deleteDirectory(std::string_view path) {
  record("rmdir", path);
  if (const WindowsCode code = injected(path, Step::kDeleteDirectory)) return {code};
  const Found found = findToChange(path);
  if (!found.node) return {found.device ? kErrorDirectory : found.code};
  if ((found.node->attributes & kAttributeDirectory) == 0) return {kErrorDirectory};
  if ((found.node->attributes & kAttributeReadOnly) != 0) return {kErrorAccessDenied};
  if (!found.node->target &&
      (!found.node->children.empty() || listedNames_.count(lower(absolute(path))) != 0)) {
    return {kErrorDirNotEmpty};
  }
  if (found.node->openCount > 0) return {kErrorSharingViolation};
  if (!found.parent) return {kErrorAccessDenied};  // a drive's root
  found.parent->children.erase(lower(found.name));
  return {};
}

SystemError MemoryFileSystem::deleteLink(std::string_view path) {
  record("unlink", path);
  if (const WindowsCode code = injected(path, Step::kDeleteLink)) return {code};
  const Found found = find(path, false);
  if (!found.node) return {found.device ? kErrorNotSupported : found.code};
  const Node& node = *found.node;
  if (node.unixLink || (node.attributes & kAttributeReparsePoint) == 0) {
    return {kErrorNotSupported};
  }
  if (!node.target && !node.children.empty()) return {kErrorDirNotEmpty};
  if (node.openCount > 0) return {kErrorSharingViolation};
  if (!found.parent) return {kErrorAccessDenied};  // a drive's root
  found.parent->children.erase(lower(found.name));
  return {};
}

SystemError MemoryFileSystem::rename(std::string_view from, std::string_view to) {
  record("rename", from);
  if (const WindowsCode code = injected(from, Step::kRename)) return {code};
  const Found source = find(from, false);
  if (!source.node) return {source.device ? kErrorAccessDenied : source.code};
  if (!source.parent) return {kErrorAccessDenied};  // a drive's root
  if (source.node->openCount > 0) return {kErrorSharingViolation};
  std::string name;
  WindowsCode code;
  const std::shared_ptr<Node> parent = parentFor(to, name, code);
  if (code) return {code};
  const Found destination = find(parentPath(absolute(to)), true);
  if (destination.node && isSameOrInside(destination.canonical, source.canonical)) {
    return {kErrorInvalidParameter};  // a directory into itself
  }
  const std::shared_ptr<Node> node = source.node;
  source.parent->children.erase(lower(source.name));
  parent->children[lower(name)] = {name, node};
  return {};
}

std::optional<FileIdentity> MemoryFileSystem::identityOf(std::string_view path) {
  record("identity", path);
  if (cut_) return std::nullopt;
  const Found found = find(path, true);
  if (!found.node) return std::nullopt;
  return FileIdentity{1, found.node->id};
}

std::optional<std::vector<EntryIdentity>> MemoryFileSystem::identitiesIn(std::string_view dir) {
  record("identities", dir);
  if (cut_) return std::nullopt;
  const Found found = find(dir, true);
  if (!found.node || !found.node->isDirectory()) return std::nullopt;
  std::vector<EntryIdentity> entries;
  for (const auto& [key, entry] : found.node->children) {
    entries.push_back(
        {entry.first, entry.second->id, (entry.second->attributes & kAttributeReparsePoint) != 0});
  }
  return entries;
}

// The longest part that exists is resolved; nothing below it exists to hold a link.
std::optional<std::string> MemoryFileSystem::location(std::string_view path) {
  record("location", path);
  if (cut_) return std::string(path);
  const std::string full = absolute(path);
  if (full.empty()) return std::string(path);
  std::vector<std::string> elements = elementsOf(full);
  std::vector<std::string> missing;
  for (;;) {
    std::string prefix = full.substr(0, 3);
    for (const std::string& element : elements) prefix = joinPath(prefix, element);
    const Found found = find(prefix, true);
    if (found.node) {
      std::string resolved = found.canonical;
      for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        resolved = joinPath(resolved, *it);
      return upper(resolved);
    }
    if (elements.empty()) return upper(full);
    missing.push_back(elements.back());
    elements.pop_back();
  }
}

std::string MemoryFileSystem::message(const SystemError& error) {
  return "system message #" + std::to_string(error.code.value());
}

}  // namespace tovra::testing
