// Warnings for configurations that the launcher accepts but that are almost always mistakes.
#include "conf_check/conf_warnings.h"

#include <algorithm>
#include <array>
#include <span>

#include "base/quote.h"
#include "base/unicode.h"
#include "conf_check/control_escapes.h"
#include "conf_check/key_suggestion.h"
#include "conf_check/syntax_cause.h"
#include "launcher/ansi_arguments.h"
#include "launcher/command_line.h"
#include "launcher/config/conf_fields.h"
#include "launcher/java_command.h"
#include "launcher/launch_plan.h"
#include "launcher/program_lookup.h"

namespace tovra::conf_check {
namespace {

constexpr std::string_view kPathAdvice = "; write Windows paths plain or in single quotes";

/// A record as a warning names it, with its keys.
struct Level {
  std::string_view recordName;
  std::string_view where;
  std::string_view name;
  std::array<std::string_view, config::kMaxFields> keys;
  std::size_t keyCount;
};

std::vector<Level> levels() {
  AppConf conf;
  const config::RecordTarget records[] = {config::recordOf(conf), config::recordOf(conf.Update),
                                          config::recordOf(conf.TovraApplication)};
  const std::string_view wheres[] = {"at the top level", "in update", "in tovraApplication"};
  const std::string_view names[] = {"the top level", "update", "tovraApplication"};
  std::vector<Level> out;
  for (std::size_t i = 0; i < std::size(records); ++i) {
    Level level{records[i].name, wheres[i], names[i], {}, records[i].fieldCount};
    for (std::size_t k = 0; k < level.keyCount; ++k) level.keys[k] = records[i].fields[k].key;
    out.push_back(level);
  }
  return out;
}

/// The escape as written, its hex digits in lower case: "\t", "\x09", "\u0009".
std::string escapeText(const ControlEscape& escape) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text = "\\";
  int digits = 0;
  if (escape.letter == 'x') digits = 2;
  if (escape.letter == 'u') digits = 4;
  if (escape.letter == 'U') digits = 8;
  if (escape.letter == '\t') return text + "<tab>";
  text.push_back(static_cast<char>(escape.letter));
  for (int i = digits - 1; i >= 0; --i) text.push_back(kHex[(escape.value >> (4 * i)) & 0xF]);
  return text;
}

std::string characterName(char32_t c) {
  switch (c) {
    case 0x00:
      return "a zero character";
    case 0x09:
      return "a tab";
    case 0x0A:
      return "a line feed";
    case 0x0D:
      return "a carriage return";
    default:
      break;
  }
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string name = "the control character U+00";
  name.push_back(kHex[(c >> 4) & 0xF]);
  name.push_back(kHex[c & 0xF]);
  return name;
}

}  // namespace

void ConfWarnings::add(std::size_t line, std::string text, bool error) {
  warnings_.push_back({line, std::move(text), error});
}

std::size_t ConfWarnings::lineOf(std::string_view field) const {
  const auto found = fieldLines_.find(field);
  return found == fieldLines_.end() ? 0 : found->second;
}

void ConfWarnings::unknownKey(std::size_t keyNode, std::size_t line, std::string_view key,
                              std::string_view record) {
  if (!seenKeys_.insert(keyNode).second) return;
  const std::vector<Level> all = levels();
  const auto here = std::find_if(all.begin(), all.end(),
                                 [&](const Level& level) { return level.recordName == record; });
  if (here == all.end()) return;
  std::string text = "unknown key " + quoted(key) + " " + std::string(here->where) + " is ignored";
  // Written at the wrong level is the likelier mistake when another record has the key.
  for (const Level& other : all) {
    const auto keys = std::span(other.keys).first(other.keyCount);
    if (&other != &*here && std::find(keys.begin(), keys.end(), key) != keys.end()) {
      add(line, text + "; it is a key of " + std::string(other.name));
      return;
    }
  }
  if (const auto meant = closestKey(key, std::span(here->keys).first(here->keyCount))) {
    text += "; did you mean " + quoted(*meant) + "?";
  }
  add(line, std::move(text));
}

void ConfWarnings::fieldKey(std::string_view field, std::size_t line) {
  fieldLines_.insert_or_assign(std::string(field), line);
}

void ConfWarnings::quotedTextValue(std::size_t node, const config::QuotedSource& source) {
  if (!seenValues_.insert(node).second) return;
  if (!source_) source_ = sourceCharacters(source.input);
  for (const ControlEscape& escape : controlEscapes(*source_, source.index, source.line)) {
    add(escape.line, "the escape " + escapeText(escape) + " in a double-quoted value gives " +
                         characterName(escape.value) + std::string(kPathAdvice));
  }
}

void ConfWarnings::syntaxProblem(const config::SyntaxProblem& where) {
  if (std::optional<std::string> cause = conf_check::syntaxCause(where)) {
    syntaxCause_ = Warning{where.line + 1, std::move(*cause), true};
  }
}

void ConfWarnings::checkJavaCommand(const AppConf& conf) {
  const TovraApplicationConf& app = conf.TovraApplication;
  const std::string& java = app.JavaExecutable;
  const std::size_t javaLine = std::max(lineOf("javaExecutable"), std::size_t{1});
  const std::vector<std::string> params = cmdParams(conf);
  // A batch file by its extension is the file the lookup finds, when it finds one at all.
  if (const Error refused = batchFileRefusal(java, java, params)) {
    add(javaLine,
        "javaExecutable is a batch file that the launcher refuses to start: " + refused.text(),
        true);
  }

  struct Field {
    std::string_view key;
    std::vector<std::string> words;
  };
  const Field fields[] = {
      {"javaExecutable", {java}},
      {"jvmOpts", app.JvmOpts},
      {"platformBootstrap", {app.PlatformBootstrap}},
      {"baseDir", {conf.BaseDir}},
      {"platformUpdateUrl", {app.PlatformUpdateUrl}},
      {"applicationUpdateUrl", {app.ApplicationUpdateUrl}},
      {"applicationArguments", app.ApplicationArguments},
  };
  bool allPass = true;
  for (const Field& field : fields) {
    const std::size_t line = std::max(lineOf(field.key), std::size_t{1});
    const auto fails = std::find_if_not(field.words.begin(), field.words.end(), passesExactly);
    if (fails != field.words.end()) {
      allPass = false;
      add(line,
          std::string(field.key) +
              (fails->find('\0') != std::string::npos ? " holds a zero character"
                                                      : " is not valid UTF-8") +
              ", which no command line carries, so the launcher cannot start Java",
          true);
    } else if (!std::all_of(field.words.begin(), field.words.end(), passesInEveryAnsiCodePage)) {
      add(line, std::string(field.key) +
                    " holds characters outside ASCII: whether the launcher can pass them to "
                    "Java exactly depends on the ANSI code page of the machine it runs on");
    }
  }

  if (!allPass) return;
  const std::string commandLine = buildCommandLine(javaCommand(java, params));
  if (!fitsCommandLine(commandLine)) {
    add(javaLine,
        "the Java command line is " + std::to_string(utf16Length(commandLine)) +
            " characters long, over the " + std::to_string(kMaxCommandLineLength) +
            " that Windows starts a program with, so the launcher cannot start Java",
        true);
  }
}

std::vector<Warning> ConfWarnings::finish(const AppConf& conf) {
  const std::string& java = conf.TovraApplication.JavaExecutable;
  const std::size_t javaLine = lineOf("javaExecutable");
  if (java.empty()) {
    add(javaLine == 0 ? std::size_t{1} : javaLine,
        javaLine == 0 ? "no javaExecutable is set, so there is no program to start"
                      : "javaExecutable is empty, so there is no program to start",
        true);
  } else if (!isBareName(java) && !isAbsolutePath(java)) {
    add(std::max(javaLine, std::size_t{1}),
        "javaExecutable " + quoted(java) +
            " is relative, so the program started depends on the current directory");
  }
  const std::string& bootstrap = conf.TovraApplication.PlatformBootstrap;
  if (!bootstrap.empty() && !isAbsolutePath(bootstrap)) {
    add(std::max(lineOf("platformBootstrap"), std::size_t{1}),
        "platformBootstrap " + quoted(bootstrap) +
            " is relative, so the archive Java opens depends on the current directory");
  }
  const std::string& base = conf.BaseDir;
  const std::size_t baseDirLine = lineOf("baseDir");
  constexpr std::string_view kDirectories =
      "the update directory and the application's base directory";
  if (base.empty()) {
    add(baseDirLine == 0 ? std::size_t{1} : baseDirLine,
        (baseDirLine == 0 ? "no baseDir is set, so " : "baseDir is empty, so ") +
            std::string(kDirectories) + " are the current directory");
  } else if (!isAbsolutePath(base)) {  // "\App" and "C:App" hang on the current drive
    add(baseDirLine == 0 ? std::size_t{1} : baseDirLine,
        "baseDir " + quoted(base) + " is relative, so " + std::string(kDirectories) +
            " depend on the current directory");
  }
  if (!java.empty()) checkJavaCommand(conf);
  std::stable_sort(warnings_.begin(), warnings_.end(),
                   [](const Warning& a, const Warning& b) { return a.line < b.line; });
  return std::move(warnings_);
}

}  // namespace tovra::conf_check
