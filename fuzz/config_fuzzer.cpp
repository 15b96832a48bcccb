// Feeds arbitrary bytes to the configuration decoder: every input must give a record or an
// error text of one of the decoder's three forms, without crashing, hanging or growing. The
// checker's reading of double-quoted sources runs on every such value met.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "conf_check/control_escapes.h"
#include "launcher/config/decode_conf.h"

namespace {

constexpr std::string_view kPrefix = "yaml: ";
constexpr std::string_view kMismatchHeader = "yaml: unmarshal errors:\n  line ";
constexpr std::string_view kFatalTexts[] = {
    "unknown anchor '",
    "anchor '",
    "document contains excessive aliasing",
    "map merge requires map or sequence of maps as the value",
    "cannot decode ",
    "!!binary value contains invalid base64 data",
};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

/// Form 1: "yaml: ", an optional "line N: ", then the reader's one-line problem text.
bool isSyntaxError(std::string_view text) {
  text.remove_prefix(kPrefix.size());
  if (startsWith(text, "line ")) {
    text.remove_prefix(5);
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0 || text[0] == '0' || !startsWith(text.substr(digits), ": ")) return false;
    text.remove_prefix(digits + 2);
  }
  return !text.empty() && text.find('\n') == std::string_view::npos;
}

bool hasKnownShape(std::string_view text) {
  if (!startsWith(text, kPrefix)) return false;
  if (startsWith(text, kMismatchHeader)) return text.back() != '\n';
  for (const std::string_view fatal : kFatalTexts) {
    if (startsWith(text.substr(kPrefix.size()), fatal)) return true;
  }
  return isSyntaxError(text);
}

class QuotedSources final : public tovra::config::DecodeObserver {
 public:
  void unknownKey(std::size_t, std::size_t, std::string_view, std::string_view) override {}
  void fieldKey(std::string_view, std::size_t) override {}
  void quotedTextValue(std::size_t, const tovra::config::QuotedSource& source) override {
    const std::u32string characters = tovra::conf_check::sourceCharacters(source.input);
    for (const auto& escape :
         tovra::conf_check::controlEscapes(characters, source.index, source.line)) {
      if (escape.line < source.line) {
        std::fprintf(stderr, "an escape before its scalar's line\n");
        std::abort();
      }
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  QuotedSources sources;
  const tovra::Result<tovra::AppConf> conf =
      tovra::decodeConf(std::string_view(reinterpret_cast<const char*>(data), size), &sources);
  if (!conf.ok() && !hasKnownShape(conf.error().text())) {
    std::fprintf(stderr, "unexpected error text: %s\n", conf.error().text().c_str());
    std::abort();
  }
  return 0;
}
