// Finding the program file for a configured program text.
#include "launcher/program_lookup.h"

#include <vector>

#include "base/ascii.h"
#include "base/windows_path.h"
#include "launcher/launch_errors.h"

namespace tovra {
namespace {

// PATHEXT in lower case, split at ";", empty pieces dropped, each given a leading ".";
// unset or empty: .com, .exe, .bat, .cmd.
std::vector<std::string> extensionList(const std::optional<std::string>& pathExt) {
  if (!pathExt || pathExt->empty()) return {".com", ".exe", ".bat", ".cmd"};
  std::vector<std::string> extensions;
  const std::string lower = asciiLowered(*pathExt);
  for (size_t pos = 0; pos <= lower.size();) {
    size_t end = lower.find(';', pos);
    if (end == std::string::npos) end = lower.size();
    std::string piece = lower.substr(pos, end - pos);
    if (!piece.empty()) extensions.push_back(piece[0] == '.' ? piece : "." + piece);
    pos = end + 1;
  }
  return extensions;
}

// True when the last part of the path (after the last ":", "\" or "/") holds a ".".
bool hasExtension(std::string_view path) {
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return false;
  const size_t lastSeparator = path.find_last_of(":\\/");
  return lastSeparator == std::string_view::npos || lastSeparator < dot;
}

// Probing a candidate: the candidate itself when its last part has an extension, then the
// candidate with each extension appended, in list order. With no extensions at all the
// candidate itself is the only one tried. Once the directory the candidate would be in
// proves missing, the names that would be in it too are not asked about.
std::optional<std::string> probeCandidate(const std::string& candidate,
                                          const std::vector<std::string>& extensions,
                                          const FileProbe& files) {
  bool directoryMissing = false;
  if (extensions.empty() || hasExtension(candidate)) {
    const ProbeResult found = files.probe(candidate);
    if (found == ProbeResult::kFile) return candidate;
    directoryMissing = found == ProbeResult::kNoSuchDirectory;
  }
  for (const std::string& extension : extensions) {
    // Only an extension without a separator stays in the candidate's directory.
    if (directoryMissing && isBareName(extension)) continue;
    std::string withExtension = candidate + extension;
    const ProbeResult found = files.probe(withExtension);
    if (found == ProbeResult::kFile) return withExtension;
    directoryMissing =
        directoryMissing || (found == ProbeResult::kNoSuchDirectory && isBareName(extension));
  }
  return std::nullopt;
}

// PATH split at each ";" outside double quotes, the quotes then removed from every piece.
// An empty PATH has no pieces.
std::vector<std::string> searchPieces(const std::optional<std::string>& path) {
  std::vector<std::string> pieces;
  if (!path || path->empty()) return pieces;
  std::string piece;
  bool quoted = false;
  for (const char c : *path) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ';' && !quoted) {
      pieces.push_back(std::move(piece));
      piece.clear();
    } else {
      piece.push_back(c);
    }
  }
  pieces.push_back(std::move(piece));
  return pieces;
}

// A name joined to a PATH piece: a backslash between them unless the piece ends in "\", "/"
// or ":"; an empty piece stands for the current directory, as it always has in PATH. The
// joined path is cleaned lexically.
std::string joinToPiece(std::string_view piece, std::string_view name) {
  if (piece.empty()) return cleanPath(name);
  std::string joined(piece);
  const char last = piece.back();
  if (!isPathSeparator(last) && last != ':') joined.push_back('\\');
  joined.append(name);
  return cleanPath(joined);
}

}  // namespace

bool isBareName(std::string_view name) {
  return name.find_first_of(":\\/") == std::string_view::npos;
}

bool isAbsolutePath(std::string_view path) {
  if (path.size() >= 3 && isAsciiLetter(path[0]) && path[1] == ':' && isPathSeparator(path[2])) {
    return true;
  }
  return path.size() >= 3 && isPathSeparator(path[0]) && isPathSeparator(path[1]) &&
         !isPathSeparator(path[2]);
}

// The lookup:
// - an empty name is refused (no name);
// - a name holding ":", "\" or "/" is a path: only its own probe counts, relative to the
//   current directory;
// - a bare name is probed in the current directory first (match D), unless
//   NoDefaultCurrentDirectoryInExePath is set, then in each PATH piece in order;
// - at the first PATH match M: a D that is another file than M refuses; M must be absolute,
//   since a relative or empty piece is the current directory again;
// - no PATH match: refused as found only in the current directory when there is a D, else
//   as not found.
Result<std::string> locateProgram(std::string_view name, const LookupEnvironment& env,
                                  const FileProbe& files) {
  if (name.empty()) return Error::failure(std::string(kNoJavaConfigured));
  const std::vector<std::string> extensions = extensionList(env.pathExt);
  const std::string nameText(name);

  if (!isBareName(name)) {
    if (std::optional<std::string> match = probeCandidate(nameText, extensions, files)) {
      return *match;
    }
    return Error::failure(notFoundText(name));
  }

  std::optional<std::string> inCurrentDirectory;
  if (!env.noDefaultCurrentDirectory) {
    inCurrentDirectory = probeCandidate(nameText, extensions, files);
  }

  for (const std::string& piece : searchPieces(env.path)) {
    const std::optional<std::string> match =
        probeCandidate(joinToPiece(piece, name), extensions, files);
    if (!match) continue;
    const bool currentDirectoryDiffers =
        inCurrentDirectory && !files.sameFile(*inCurrentDirectory, *match);
    if (currentDirectoryDiffers || !isAbsolutePath(*match)) {
      return Error::failure(onlyInCurrentDirectoryText(name));
    }
    return *match;
  }
  return Error::failure(inCurrentDirectory ? onlyInCurrentDirectoryText(name) : notFoundText(name));
}

}  // namespace tovra
