// How a plain scalar reads.
//
//   text                                   kind
//   "", ~, null, Null, NULL                !!null
//   true True TRUE false False FALSE       !!bool
//   <<                                     !!merge
//   .inf .Inf .INF, with + or -; .nan .NaN .NAN   !!float
//   YYYY-M-D, alone or with a time         !!timestamp
//   [+-] then 0x.. 0o.. 0b.. 0.. or decimal digits, "_" ignored, whose value fits in 64 bits
//                                          !!int (signed or unsigned: -2^63 to 2^64-1)
//   [+-] digits [. digits] [e [+-] digits], or [+-] . digits [...], "_" ignored
//                                          !!float, whatever its magnitude (1e400 included)
//   anything else (yes, no, on, off, y, n ...)   !!str
#include "launcher/config/scalar_kind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <string>

namespace tovra::config {
namespace {

struct NamedKind {
  std::string_view text;
  ScalarKind kind;
};

constexpr std::array<NamedKind, 24> kNamedKinds = {{
    {"", ScalarKind::kNull},       {"~", ScalarKind::kNull},      {"null", ScalarKind::kNull},
    {"Null", ScalarKind::kNull},   {"NULL", ScalarKind::kNull},   {"true", ScalarKind::kBool},
    {"True", ScalarKind::kBool},   {"TRUE", ScalarKind::kBool},   {"false", ScalarKind::kBool},
    {"False", ScalarKind::kBool},  {"FALSE", ScalarKind::kBool},  {"<<", ScalarKind::kMerge},
    {".nan", ScalarKind::kFloat},  {".NaN", ScalarKind::kFloat},  {".NAN", ScalarKind::kFloat},
    {".inf", ScalarKind::kFloat},  {".Inf", ScalarKind::kFloat},  {".INF", ScalarKind::kFloat},
    {"+.inf", ScalarKind::kFloat}, {"+.Inf", ScalarKind::kFloat}, {"+.INF", ScalarKind::kFloat},
    {"-.inf", ScalarKind::kFloat}, {"-.Inf", ScalarKind::kFloat}, {"-.INF", ScalarKind::kFloat},
}};

/// Most scalars are longer than every name, and need not be compared with each.
constexpr std::size_t kLongestName = [] {
  std::size_t longest = 0;
  for (const NamedKind& named : kNamedKinds) longest = std::max(longest, named.text.size());
  return longest;
}();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c) {
  if (isDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

/// An integer with an optional sign and a base prefix (0x, 0o, 0b, or a leading 0 for
/// octal) that fits in 64 bits: a negative one in the signed range, any other in the
/// unsigned one.
bool isInteger(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  unsigned base = 10;
  if (s.size() >= 2 && s[0] == '0') {
    const char p = s[1];
    if (p == 'x' || p == 'X') {
      base = 16, s.remove_prefix(2);
    } else if (p == 'o' || p == 'O') {
      base = 8, s.remove_prefix(2);
    } else if (p == 'b' || p == 'B') {
      base = 2, s.remove_prefix(2);
    } else {
      base = 8, s.remove_prefix(1);
    }
  }
  if (s.empty()) return false;
  uint64_t value = 0;
  for (const char c : s) {
    const auto digit = static_cast<unsigned>(digitValue(c));
    if (digit >= base) return false;
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / base) return false;
    value = value * base + digit;
  }
  return !negative || value <= uint64_t{1} << 63;
}

/// [+-] (. digits | digits [. digits*]) [(e|E) [+-] digits]: the form alone decides, so a
/// number beyond a double's range is a float all the same.
bool isFloat(std::string_view s) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t from = i;
    while (i < s.size() && isDigit(s[i])) ++i;
    return i > from;
  };
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return false;
  } else {
    if (!digits()) return false;
    if (i < s.size() && s[i] == '.') {
      ++i;
      digits();
    }
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return false;
  }
  return i == s.size();
}

/// Reads up to `most` digits (at least one) at `i` into `value`.
bool number(std::string_view s, std::size_t& i, std::size_t most, int& value) {
  std::size_t count = 0;
  value = 0;
  while (i < s.size() && count < most && isDigit(s[i])) {
    value = value * 10 + (s[i] - '0');
    ++i, ++count;
  }
  return count > 0;
}

bool expect(std::string_view s, std::size_t& i, char c) {
  if (i >= s.size() || s[i] != c) return false;
  ++i;
  return true;
}

int daysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return month == 2 && leap ? 29 : kDays[month - 1];
}

/// Hour, minute and second (one or two digits each), then an optional fraction.
bool clockTime(std::string_view s, std::size_t& i) {
  int hour = 0, minute = 0, second = 0;
  if (!number(s, i, 2, hour) || hour > 23 || !expect(s, i, ':')) return false;
  if (!number(s, i, 2, minute) || minute > 59 || !expect(s, i, ':')) return false;
  if (!number(s, i, 2, second) || second > 59) return false;
  if (i + 1 < s.size() && (s[i] == '.' || s[i] == ',') && isDigit(s[i + 1])) {
    ++i;
    while (i < s.size() && isDigit(s[i])) ++i;
  }
  return true;
}

/// The date forms: YYYY-M-D alone; with "T" or "t", a time and a zone ("Z" or +hh:mm or
/// -hh:mm); or with blanks and a time without a zone. Month and day are checked against
/// the calendar.
bool isTimestamp(std::string_view s) {
  std::size_t i = 0;
  int year = 0, month = 0, day = 0;
  if (s.size() < 5) return false;
  for (; i < 4; ++i) {
    if (!isDigit(s[i])) return false;
    year = year * 10 + (s[i] - '0');
  }
  if (!expect(s, i, '-') || !number(s, i, 2, month) || month < 1 || month > 12) return false;
  if (!expect(s, i, '-') || !number(s, i, 2, day) || day < 1) return false;
  if (day > daysInMonth(year, month)) return false;
  if (i == s.size()) return true;
  if (s[i] == 'T' || s[i] == 't') {
    ++i;
    if (!clockTime(s, i)) return false;
    if (expect(s, i, 'Z')) return i == s.size();
    if (i >= s.size() || (s[i] != '+' && s[i] != '-')) return false;
    ++i;
    int zoneHour = 0, zoneMinute = 0;
    const std::size_t from = i;
    if (!number(s, i, 2, zoneHour) || i - from != 2 || !expect(s, i, ':')) return false;
    const std::size_t minuteFrom = i;
    if (!number(s, i, 2, zoneMinute) || i - minuteFrom != 2) return false;
    return i == s.size();
  }
  if (s[i] != ' ') return false;
  while (i < s.size() && s[i] == ' ') ++i;
  return clockTime(s, i) && i == s.size();
}

std::string withoutUnderscores(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (const char c : s) {
    if (c != '_') out.push_back(c);
  }
  return out;
}

}  // namespace

std::string_view kindTag(ScalarKind kind) {
  switch (kind) {
    case ScalarKind::kNull:
      return "!!null";
    case ScalarKind::kBool:
      return "!!bool";
    case ScalarKind::kMerge:
      return "!!merge";
    case ScalarKind::kInt:
      return "!!int";
    case ScalarKind::kFloat:
      return "!!float";
    case ScalarKind::kTimestamp:
      return "!!timestamp";
    case ScalarKind::kStr:
      return "!!str";
  }
  return "!!str";
}

ScalarKind plainKind(std::string_view text) {
  if (text.size() <= kLongestName) {
    for (const NamedKind& named : kNamedKinds) {
      if (named.text == text) return named.kind;
    }
  }
  const char first = text[0];
  if (first == '.') return isFloat(text) ? ScalarKind::kFloat : ScalarKind::kStr;
  if (!isDigit(first) && first != '+' && first != '-') return ScalarKind::kStr;
  if (isTimestamp(text)) return ScalarKind::kTimestamp;
  const std::string plain = withoutUnderscores(text);
  if (isInteger(plain)) return ScalarKind::kInt;
  if (isFloat(plain)) return ScalarKind::kFloat;
  return ScalarKind::kStr;
}

bool plainBoolValue(std::string_view text) {
  return !text.empty() && (text[0] == 't' || text[0] == 'T');
}

}  // namespace tovra::config
