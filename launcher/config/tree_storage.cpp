// Text storage for a document's nodes.
#include "launcher/config/tree_storage.h"

#include <algorithm>
#include <cstring>

namespace tovra::config {

std::string_view TextArena::copy(std::string_view text) {
  if (text.empty()) return {};
  if (text.size() > left_) {
    if (text.size() > nextBlock_ / 2) {
      // Its own block: the rest of the current one stays in use for smaller texts.
      blocks_.push_back(std::unique_ptr<char[]>(new char[text.size()]));
      std::memcpy(blocks_.back().get(), text.data(), text.size());
      return {blocks_.back().get(), text.size()};
    }
    blocks_.push_back(std::unique_ptr<char[]>(new char[nextBlock_]));
    free_ = blocks_.back().get();
    left_ = nextBlock_;
    nextBlock_ = std::min(nextBlock_ * 2, kLargestBlock);
  }
  std::memcpy(free_, text.data(), text.size());
  const std::string_view copied(free_, text.size());
  free_ += text.size();
  left_ -= text.size();
  return copied;
}

}  // namespace tovra::config
