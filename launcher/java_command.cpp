// The Java command a run starts: its argument layout and the run line that shows it.
#include "launcher/java_command.h"

namespace tovra {

std::vector<std::string> cmdParams(const AppConf& conf, std::span<const std::string> passed) {
  const TovraApplicationConf& app = conf.TovraApplication;
  // Built in two stages, the archive's part first, so the JVM options stay in front.
  std::vector<std::string> jarPart = {"-jar", app.PlatformBootstrap, conf.BaseDir,
                                      app.PlatformUpdateUrl, app.ApplicationUpdateUrl};
  jarPart.insert(jarPart.end(), app.ApplicationArguments.begin(), app.ApplicationArguments.end());
  if (app.PassArguments) jarPart.insert(jarPart.end(), passed.begin(), passed.end());
  std::vector<std::string> params = app.JvmOpts;
  params.insert(params.end(), jarPart.begin(), jarPart.end());
  return params;
}

std::vector<std::string> javaCommand(std::string_view javaPath,
                                     const std::vector<std::string>& params) {
  std::vector<std::string> words;
  words.reserve(params.size() + 1);
  words.emplace_back(javaPath);
  words.insert(words.end(), params.begin(), params.end());
  return words;
}

std::string runLine(std::string_view javaPath, const std::vector<std::string>& params) {
  std::string line = "run ";
  line.append(javaPath).append(" [");
  for (size_t i = 0; i < params.size(); ++i) {
    if (i > 0) line.push_back(' ');
    line.append(params[i]);
  }
  line.push_back(']');
  return line;
}

}  // namespace tovra
