// readConf on real files under Wine: the open and read failures, the quoted path around
// decoder errors, the size limit, and a file that decodes.
#include <gtest/gtest.h>

#include <string>

#include "launcher/config/decode_conf.h"
#include "launcher/config/read_conf.h"
#include "platform/win32/system_message.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/windows_api.h"
#include "tests/support/temp_tree.h"

namespace tovra {
namespace {

// The system itself, which these tests run against.
win32::Win32FileSystem files;

class ReadConf : public ::testing::Test {
 protected:
  /// Writes `bytes` to `name` in the test's directory; gives its path with backslashes.
  std::string write(std::string_view name, std::string_view bytes) {
    std::string path = dir_ / name;
    EXPECT_TRUE(testing::writeFile(path, bytes));
    return path;
  }
  const std::string& dir() const { return dir_.path(); }

 private:
  testing::TempDir dir_;
};

/// A path doubled backslashes and all, as "%q" writes it.
std::string quotedPath(const std::string& path) {
  std::string out = "\"";
  for (const char c : path) {
    if (c == '\\' || c == '"') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

TEST_F(ReadConf, ReadsAndDecodesAFile) {
  const std::string path = write("app.yaml",
                                 "baseDir: C:\\App\nupdate: {rollUpdate: yes}\n"
                                 "tovraApplication:\n  jvmOpts: [-Xmx1g]\n");
  const Result<AppConf> conf = readConf(path, files);
  ASSERT_TRUE(conf.ok()) << conf.error().text();
  EXPECT_EQ(conf.value().BaseDir, "C:\\App");
  EXPECT_TRUE(conf.value().Update.RollUpdate);
  EXPECT_EQ(conf.value().TovraApplication.JvmOpts, std::vector<std::string>{"-Xmx1g"});
}

TEST_F(ReadConf, FailuresToOpenOrReadKeepThePathAsGiven) {
  struct Case {
    std::string path;
    std::string expected;
  };
  const std::string missing = dir() + "\\missing.yaml";
  const std::string missingSlashes = dir() + "/no/such/dir/app.yaml";
  const Case cases[] = {
      {missing, "open " + missing + ": " + win32::systemMessage(ERROR_FILE_NOT_FOUND)},
      {missingSlashes,
       "open " + missingSlashes + ": " + win32::systemMessage(ERROR_PATH_NOT_FOUND)},
      {"", "open : " + win32::systemMessage(ERROR_FILE_NOT_FOUND)},
      {std::string("a\0b", 3), std::string("open a\0b: invalid argument", 26)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const Result<AppConf> conf = readConf(c.path, files);
    ASSERT_FALSE(conf.ok());
    EXPECT_EQ(conf.error().text(), c.expected);
  }
}

TEST_F(ReadConf, ADirectoryFailsOnReading) {
  const Result<AppConf> conf = readConf(dir(), files);
  ASSERT_FALSE(conf.ok());
  const std::string prefix = "read " + dir() + ": ";
  EXPECT_EQ(conf.error().text().substr(0, prefix.size()), prefix);
  EXPECT_GT(conf.error().text().size(), prefix.size());
}

TEST_F(ReadConf, DecoderErrorsNameTheFileQuoted) {
  const std::string path = write("bad.yaml", "baseDir: a: b\n");
  const Result<AppConf> conf = readConf(path, files);
  ASSERT_FALSE(conf.ok());
  EXPECT_EQ(conf.error().text(),
            "in file " + quotedPath(path) +
                ": yaml: line 1: mapping values are not allowed in this context");

  const std::string mismatch = write("caf\xC3\xA9 x.yaml", "update: yes\n");
  const Result<AppConf> other = readConf(mismatch, files);
  ASSERT_FALSE(other.ok());
  EXPECT_EQ(other.error().text().substr(0, 9 + quotedPath(mismatch).size()),
            "in file " + quotedPath(mismatch) + ":");
}

TEST_F(ReadConf, AFileOverTheLimitIsRefusedUndecoded) {
  // One comment line: at the limit the file decodes, to the defaults.
  const std::string comment = "#" + std::string(config::kMaxConfBytes - 1, 'x');
  const std::string atLimit = write("at-limit.yaml", comment);
  const Result<AppConf> conf = readConf(atLimit, files);
  EXPECT_TRUE(conf.ok()) << conf.error().text();

  const std::string over = write("over-limit.yaml", comment + "\n");
  const Result<AppConf> refused = readConf(over, files);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().text(),
            "in file " + quotedPath(over) +
                ": yaml: the file is larger than 1 MiB, the limit for a configuration file");
}

}  // namespace
}  // namespace tovra
