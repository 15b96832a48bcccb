// The configuration decoder natively: its time against libyaml's own event parse of the same
// bytes, and its peak memory for one file.
//   bench-decode time FILE RUNS   "time" lines in microseconds and their ratio (bench/stats.h)
//   bench-decode peak FILE        "peak FILE_BYTES PEAK_BYTES OUTCOME", the peak being the
//                                 process's resident set, the file's bytes included
#include <sys/resource.h>
#include <yaml.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/stats.h"
#include "launcher/config/decode_conf.h"

namespace {

// The whole file in one allocation of its size, as the launcher is meant to read it.
std::string readFile(const char* path) {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) {
    std::fprintf(stderr, "bench-decode: cannot open %s\n", path);
    std::exit(1);
  }
  std::string bytes(static_cast<std::size_t>(file.tellg()), '\0');
  file.seekg(0);
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// libyaml's events for the whole stream, each deleted at once: the least any decoder on it does.
bool parseEvents(const std::string& bytes) {
  yaml_parser_t parser;
  yaml_parser_initialize(&parser);
  yaml_parser_set_input_string(&parser, reinterpret_cast<const unsigned char*>(bytes.data()),
                               bytes.size());
  bool ok = true;
  for (bool done = false; !done;) {
    yaml_event_t event;
    if (!yaml_parser_parse(&parser, &event)) {
      ok = false;
      break;
    }
    done = event.type == YAML_STREAM_END_EVENT;
    yaml_event_delete(&event);
  }
  yaml_parser_delete(&parser);
  return ok;
}

double microsecondsSince(std::chrono::steady_clock::time_point begin) {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin)
      .count();
}

int timeDecoder(const char* path, int runs) {
  const std::string bytes = readFile(path);
  std::vector<double> decoder, events;
  for (int i = 0; i < runs; ++i) {
    auto begin = std::chrono::steady_clock::now();
    const tovra::Result<tovra::AppConf> conf = tovra::decodeConf(bytes);
    decoder.push_back(microsecondsSince(begin));
    begin = std::chrono::steady_clock::now();
    const bool parsed = parseEvents(bytes);
    events.push_back(microsecondsSince(begin));
    if (!conf.ok() || !parsed) {
      std::fprintf(stderr, "bench-decode: %s does not decode\n", path);
      return 1;
    }
  }
  tovra::bench::printTime("decodeConf", decoder, "us");
  tovra::bench::printTime("libyaml-events", events, "us");
  tovra::bench::printRatio("decodeConf", "libyaml-events", decoder, events);
  return 0;
}

int peakMemory(const char* path) {
  const std::string bytes = readFile(path);
  const tovra::Result<tovra::AppConf> conf = tovra::decodeConf(bytes);
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::string outcome = conf.ok() ? "decoded" : conf.error().text().substr(0, 200);
  for (char& c : outcome) {
    if (c == '\n' || c == '\t') c = ' ';
  }
  std::printf("peak\t%zu\t%lld\t%s\n", bytes.size(), static_cast<long long>(usage.ru_maxrss) * 1024,
              outcome.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "time" && argc == 4) return timeDecoder(argv[2], std::atoi(argv[3]));
  if (mode == "peak" && argc == 3) return peakMemory(argv[2]);
  std::fprintf(stderr, "usage: bench-decode time FILE RUNS | bench-decode peak FILE\n");
  return 2;
}
