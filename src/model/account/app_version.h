#pragma once
// The app's version text ("1.2.3") read as numbers, and the single number the server's
// version check expects. The plain forms read the installed app's version; the forms taking
// a text serve whatever version is at hand. Format errors raise
// torv::InvalidAppVersionException.

#include <string>

class AppVersion {
 public:
  static int MajorCode();
  static int MinorCode();
  static int BuildCode();
  // Major, minor and the build written with at least two digits, read as one number:
  // 1.2.3 gives 1203, 1.12.30 gives 11230.
  static int GetServerCode();

  static int MajorCode(const std::string& version);
  static int MinorCode(const std::string& version);
  static int BuildCode(const std::string& version);
  static int GetServerCode(const std::string& version);

  // What the device reports as the installed version.
  static std::string VersionText();
};
