// The configuration record: everything a run is told by its configuration file.
#pragma once

#include <string>
#include <vector>

namespace tovra {

/// Whether and how a staged update is rolled before the launch.
struct UpdateConf {
  bool RollUpdate = false;        ///< "rollUpdate"
  bool CleanAfterUpdate = false;  ///< "cleanAfterUpdate"
};

/// How the Java application is started.
struct TovraApplicationConf {
  std::string JavaExecutable;                     ///< "javaExecutable"
  std::vector<std::string> JvmOpts;               ///< "jvmOpts"
  std::string PlatformBootstrap;                  ///< "platformBootstrap"
  std::string PlatformUpdateUrl;                  ///< "platformUpdateUrl"
  std::string ApplicationUpdateUrl;               ///< "applicationUpdateUrl"
  std::vector<std::string> ApplicationArguments;  ///< "applicationArguments"
  /// The words after the configuration path on the launcher's command line follow
  /// ApplicationArguments, so that Explorer can open files with the application.
  bool PassArguments = false;  ///< "passArguments"
};

/// The whole configuration; every field defaults to empty or false, but FailureDialog.
struct AppConf {
  std::string BaseDir;                    ///< "baseDir"
  UpdateConf Update;                      ///< "update"
  TovraApplicationConf TovraApplication;  ///< "tovraApplication"
  /// The windowed launcher shows its lines in a message box when it fails and they went
  /// nowhere; false for starts that nobody watches.
  bool FailureDialog = true;  ///< "failureDialog"
};

}  // namespace tovra
