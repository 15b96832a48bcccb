// The windowed launcher's failure that can be seen: its lines in a message box when they
// went nowhere.
#include "launcher/failure_dialog.h"

#include <utility>

namespace tovra {
namespace {

/// Passes every write on and keeps what was written, so that the box can show it.
class KeptOutput final : public Output {
 public:
  explicit KeptOutput(Output& out) : out_(out) {}

  void write(std::string_view text) override {
    out_.write(text);
    written_.append(text);
  }
  void setOutOfMemoryText(std::string_view text) override { out_.setOutOfMemoryText(text); }

  const std::string& written() const { return written_; }

 private:
  Output& out_;
  std::string written_;
};

/// `line` cut to kMaxDialogLineBytes at the start of a character, with "..." after it.
std::string_view cutLine(std::string_view line, bool& cut) {
  cut = line.size() > kMaxDialogLineBytes;
  if (!cut) return line;
  std::size_t end = kMaxDialogLineBytes;
  // A UTF-8 continuation byte (10xxxxxx) is never where a character begins.
  while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80) --end;
  return line.substr(0, end);
}

}  // namespace

std::string failureDialogText(std::string_view written) {
  if (written.ends_with('\n')) written.remove_suffix(1);
  std::string text;
  std::size_t lines = 0;
  std::size_t more = 0;
  for (std::size_t start = 0;;) {
    const std::size_t end = written.find('\n', start);
    const std::string_view line = written.substr(start, end - start);
    if (lines < kMaxDialogLines) {
      if (lines > 0) text.push_back('\n');
      bool cut = false;
      text.append(cutLine(line, cut));
      if (cut) text.append("...");
      ++lines;
    } else {
      ++more;
    }
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  if (more > 0) {
    text.append("\n(" + std::to_string(more) + (more == 1 ? " more line)" : " more lines)"));
  }
  return text;
}

uint32_t runWindowedLauncher(const RunSeams& seams, FailureDesktop& desktop) {
  KeptOutput kept(seams.out);
  const RunEnd end = runToEnd({kept, seams.system, seams.files, seams.locks});
  if (end.failed && end.failureDialog && desktop.outputLost() && desktop.interactive()) {
    desktop.show(failureDialogText(kept.written()));
  }
  return end.status;
}

}  // namespace tovra
