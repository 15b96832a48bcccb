// The libyaml we build refuses "\/", which YAML 1.1 does not have, as it refuses any unknown
// escape: its own text, and the line of the backslash (third_party/patches).
#include <gtest/gtest.h>
#include <yaml.h>

#include <string>
#include <string_view>

namespace {

struct Outcome {
  yaml_error_type_t error = YAML_NO_ERROR;
  std::string problem;
  std::size_t line = 0;
};

/// Parses `yaml` up to its end or its first error.
Outcome parse(std::string_view yaml) {
  yaml_parser_t parser;
  EXPECT_TRUE(yaml_parser_initialize(&parser));
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(yaml.data()),
                               yaml.size());
  Outcome outcome;
  for (bool done = false; !done;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      outcome.error = parser.error;
      outcome.problem = parser.problem != nullptr ? parser.problem : "";
      outcome.line = parser.problem_mark.line;
      break;
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return outcome;
}

TEST(Libyaml, RefusesASlashEscapeLikeAnyUnknownEscape) {
  for (const char letter : {'/', 'q'}) {
    SCOPED_TRACE(letter);
    const std::string yaml = std::string("x: 1\nbaseDir: \"a\n  b\\") + letter + "c\"\n";
    const Outcome outcome = parse(yaml);
    EXPECT_EQ(outcome.error, YAML_SCANNER_ERROR);
    EXPECT_EQ(outcome.problem, "found unknown escape character");
    EXPECT_EQ(outcome.line, 2u);  // counted from 0: the scalar's second line
  }
  // The escapes YAML 1.1 has still read.
  EXPECT_EQ(parse("baseDir: \"a\\\\b\\\"c\\x41\"\n").error, YAML_NO_ERROR);
}

}  // namespace
