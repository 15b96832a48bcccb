// An in-memory file system for the program lookup: paths taken without regard to case,
// relative ones against a fixed current directory, each file with an identity of its own.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/windows_path.h"
#include "launcher/program_lookup.h"

namespace tovra::testing {

class FakeFiles : public FileProbe {
 public:
  static constexpr char kCurrentDirectory[] = "C:\\work";

  /// A file with a fresh identity, or with the identity of `sameAs` (a hard link).
  void addFile(const std::string& path, const std::string& sameAs = "") {
    entries_[key(path)] = Entry{false, sameAs.empty() ? ++lastIdentity_ : find(sameAs)->identity};
  }
  void addDirectory(const std::string& path) { entries_[key(path)] = Entry{true, ++lastIdentity_}; }

  /// A directory exists when it is the current directory, a drive's root, or holds an entry.
  ProbeResult probe(const std::string& path) const override {
    asked.push_back(path);
    const Entry* entry = find(path);
    if (entry != nullptr) return entry->isDirectory ? ProbeResult::kNotAFile : ProbeResult::kFile;
    const std::string full = key(path);
    const std::string parent = full.substr(0, full.rfind('\\'));
    const auto inside = entries_.lower_bound(parent + "\\");
    const bool parentExists =
        parent == key(kCurrentDirectory) || parent.size() == 2 ||
        (inside != entries_.end() && inside->first.starts_with(parent + "\\"));
    return parentExists ? ProbeResult::kNotAFile : ProbeResult::kNoSuchDirectory;
  }
  bool sameFile(const std::string& first, const std::string& second) const override {
    const Entry* a = find(first);
    const Entry* b = find(second);
    return a != nullptr && b != nullptr && a->identity == b->identity;
  }

  /// Every path probed, in order.
  mutable std::vector<std::string> asked;

 private:
  struct Entry {
    bool isDirectory = false;
    int identity = 0;
  };

  static std::string key(const std::string& path) {
    std::string full = isAbsolutePath(path) ? path : std::string(kCurrentDirectory) + "\\" + path;
    full = cleanPath(full);
    for (char& c : full) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return full;
  }
  const Entry* find(const std::string& path) const {
    const auto it = entries_.find(key(path));
    return it == entries_.end() ? nullptr : &it->second;
  }

  std::map<std::string, Entry> entries_;
  int lastIdentity_ = 0;
};

}  // namespace tovra::testing
