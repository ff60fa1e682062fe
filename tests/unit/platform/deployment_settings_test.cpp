/*
 * Tests reading deployment settings from JSON, finding the default file and installing the result
 * for the whole process. Parsing yields either settings or an error text that names the field and
 * the problem without revealing secrets. The rejection cases take a valid document and break one
 * field each. Some tests run the generator script or change the working directory and environment,
 * so they need a POSIX system and restore what they changed.
 */
#include "base/deployment_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/test_deployment.h"
#include "temp_folder.h"

using torv::DeploymentSettings;
using torv::LoadDeploymentSettings;
using torv::ParseDeploymentSettings;

namespace {

// Writes every setting under the name the parser expects, so a test can alter one field and know
// the rest are valid.
nlohmann::json ValidJson(const DeploymentSettings& s) {
  return {{"apiBaseAddress", s.apiBaseAddress},
          {"fileServerBaseAddress", s.fileServerBaseAddress},
          {"privacyPolicyAddress", s.privacyPolicyAddress},
          {"androidStorePage", s.androidStorePage},
          {"iosStorePage", s.iosStorePage},
          {"supportEmail", s.supportEmail},
          {"androidMarketCode", s.androidMarketCode},
          {"appleMarketCode", s.appleMarketCode},
          {"sharedKey", s.sharedKey},
          {"messageSalt", s.messageSalt},
          {"maskThreshold", s.maskThreshold},
          {"maskMultiplier", s.maskMultiplier}};
}

TEST(DeploymentSettings, ValidFileLoadsEveryField) {
  const auto want = torv::test::MakeTestDeploymentSettings();
  auto got = ParseDeploymentSettings(ValidJson(want).dump());
  ASSERT_TRUE(got) << got.error;
  EXPECT_EQ(*got.settings, want);
  EXPECT_TRUE(got.error.empty());
}

TEST(DeploymentSettings, TheShippedExampleIsValid) {
  // TORV_SOURCE_DIR must be a string literal, since it is joined to the path by literal
  // concatenation.
  auto got = LoadDeploymentSettings(TORV_SOURCE_DIR "/config/deployment.example.json");
  ASSERT_TRUE(got) << got.error;
  // rfind with position 0 matches only at the start, so this checks a prefix: the example has to
  // point at the local machine.
  EXPECT_EQ(got.settings->apiBaseAddress.rfind("http://127.0.0.1", 0), 0u);
}

// Runs the script twice to show that secrets are made afresh for each file, differ from the
// example's, and leave the API address as the example has it.
TEST(DeploymentSettings, GeneratedLocalFilesAreValidAndEachHasItsOwnSecrets) {
  platform_test::TempFolder dir;
  const std::string script = TORV_SOURCE_DIR "/scripts/make-deployment";
  ASSERT_EQ(std::system((script + " " + dir.File("a.json") + " >/dev/null").c_str()), 0);
  ASSERT_EQ(std::system((script + " " + dir.File("b.json") + " >/dev/null").c_str()), 0);
  auto a = LoadDeploymentSettings(dir.File("a.json"));
  auto b = LoadDeploymentSettings(dir.File("b.json"));
  ASSERT_TRUE(a) << a.error;
  ASSERT_TRUE(b) << b.error;
  EXPECT_NE(a.settings->sharedKey, b.settings->sharedKey);
  EXPECT_NE(a.settings->messageSalt, b.settings->messageSalt);
  auto example = LoadDeploymentSettings(TORV_SOURCE_DIR "/config/deployment.example.json");
  ASSERT_TRUE(example);
  EXPECT_NE(a.settings->sharedKey, example.settings->sharedKey);
  EXPECT_EQ(a.settings->apiBaseAddress, example.settings->apiBaseAddress);
  // The secrets are readable by the owner only.
  auto perms = std::filesystem::status(dir.File("a.json")).permissions();
  // Masks out the owner's bits; any permission left for group or others fails the test.
  EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
            std::filesystem::perms::none);
  // An existing file is left as it is.
  ASSERT_EQ(std::system((script + " " + dir.File("a.json") + " >/dev/null").c_str()), 0);
  // a was loaded before the script ran again, so an equal key means the file was not regenerated.
  EXPECT_EQ(LoadDeploymentSettings(dir.File("a.json")).settings->sharedKey, a.settings->sharedKey);
}

struct BadField {
  const char* field;
  nlohmann::json value;  // null: the field is left out
  const char* problem;
};

// Each case checks the full "field: problem" text, so an error about some other field does not
// satisfy it.
class DeploymentSettingsRejects : public ::testing::TestWithParam<BadField> {};

TEST_P(DeploymentSettingsRejects, NamingTheFieldAndTheProblem) {
  const auto& c = GetParam();
  const auto valid = torv::test::MakeTestDeploymentSettings();
  nlohmann::json doc = ValidJson(valid);
  // A null value removes the field, which tests absence; it does not test a field holding JSON
  // null.
  if (c.value.is_null()) {
    doc.erase(c.field);
  } else {
    doc[c.field] = c.value;
  }
  auto got = ParseDeploymentSettings(doc.dump());
  EXPECT_FALSE(got);
  EXPECT_NE(got.error.find(std::string(c.field) + ": " + c.problem), std::string::npos) << got.error;
  // Secrets never end up in an error text.
  EXPECT_EQ(got.error.find(valid.sharedKey), std::string::npos);
  EXPECT_EQ(got.error.find(valid.messageSalt), std::string::npos);
  // Matches sharedKey among these cases: the rejected value is a secret as well, so it must not be
  // quoted in the error either.
  if (c.value.is_string() && std::string(c.field).find("Key") != std::string::npos) {
    EXPECT_EQ(got.error.find(c.value.get<std::string>()), std::string::npos);
  }
}

// Values sit close to the limits so that one rule alone is broken. The market codes have 23
// digits, or 24 characters with a "g"; the second sharedKey has the right 53 characters but ends
// in a space; 2147483648 is one more than a signed 32-bit integer can hold. An empty store page is
// reported as missing, just like an absent field, and "7" is refused because numbers are not read
// from text.
INSTANTIATE_TEST_SUITE_P(
    Fields, DeploymentSettingsRejects,
    ::testing::Values(
        BadField{"apiBaseAddress", nullptr, "missing"},
        BadField{"apiBaseAddress", "http://127.0.0.1/other/", "path must end in \"/Torvboard/inter/\""},
        BadField{"apiBaseAddress", "ftp://127.0.0.1/Torvboard/inter/", "not an http(s) address"},
        BadField{"apiBaseAddress", 42, "must be a text"},
        BadField{"fileServerBaseAddress", "files", "not an http(s) address"},
        BadField{"privacyPolicyAddress", "http://127.0.0.1/privacy", "path must end in \"/Torvboard/privacy\""},
        BadField{"androidStorePage", "", "missing"},
        BadField{"iosStorePage", "http:// spaced", "not an http(s) address"},
        BadField{"supportEmail", "nobody", "not an e-mail address"},
        BadField{"androidMarketCode", "0123456789abcdef0123456", "must be 24 hexadecimal digits"},
        BadField{"appleMarketCode", "0123456789abcdef0123456g", "must be 24 hexadecimal digits"},
        BadField{"sharedKey", "tooShortKeyValue", "must be 53 characters, has 16"},
        BadField{"sharedKey", std::string(52, 'k') + " ", "must be printable ASCII"},
        BadField{"messageSalt", std::string(26, 's'), "must be 25 characters, has 26"},
        BadField{"messageSalt", nullptr, "missing"},
        BadField{"maskThreshold", 0, "must be a positive 32-bit integer"},
        BadField{"maskThreshold", -5, "must be a positive 32-bit integer"},
        BadField{"maskMultiplier", 2147483648LL, "must be a positive 32-bit integer"},
        BadField{"maskMultiplier", 1.5, "must be a positive 32-bit integer"},
        BadField{"maskMultiplier", "7", "must be a positive 32-bit integer"}));

TEST(DeploymentSettings, FileErrorsSayWhichFile) {
  platform_test::TempFolder dir;
  auto missing = LoadDeploymentSettings(dir.File("none.json"));
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.error.find("cannot read"), std::string::npos);
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // file is loaded.
  std::ofstream(dir.File("bad.json")) << "{ not json";
  auto bad = LoadDeploymentSettings(dir.File("bad.json"));
  EXPECT_NE(bad.error.find("not valid JSON"), std::string::npos);
  EXPECT_NE(bad.error.find("bad.json"), std::string::npos);
  std::ofstream(dir.File("list.json")) << "[]";
  EXPECT_NE(LoadDeploymentSettings(dir.File("list.json")).error.find("not a JSON object"), std::string::npos);
}

// Adds the sources from weakest to strongest without removing any, so each step shows the new one
// winning: example file, then local file, then environment variable.
TEST(DeploymentSettings, DefaultPathPrefersTheEnvironmentThenTheLocalFile) {
  platform_test::TempFolder dir;
  const auto oldCwd = std::filesystem::current_path();
  const char* oldEnv = std::getenv("TORVCARD_DEPLOYMENT");
  // Copied now because changing the environment can invalidate the pointer from getenv. Later
  // oldEnv serves only to tell whether the variable was set.
  const std::string savedEnv = oldEnv ? oldEnv : "";

  std::filesystem::create_directories(dir.Path() / "config");
  std::filesystem::create_directories(dir.Path() / "build/sub");
  std::ofstream(dir.File("config/deployment.example.json")) << "{}";
  // The config folder lies two levels above this directory, so the lookup has to search upwards
  // from where the program runs.
  std::filesystem::current_path(dir.Path() / "build/sub");
  ::unsetenv("TORVCARD_DEPLOYMENT");
  // The same file can be spelled differently, through relative parts or symbolic links, so both
  // sides are normalised before comparing.
  const auto canonical = [](const std::string& p) { return std::filesystem::weakly_canonical(p).string(); };

  EXPECT_EQ(canonical(torv::DefaultDeploymentPath()), canonical(dir.File("config/deployment.example.json")));
  std::ofstream(dir.File("config/deployment.local.json")) << "{}";
  EXPECT_EQ(canonical(torv::DefaultDeploymentPath()), canonical(dir.File("config/deployment.local.json")));
  ::setenv("TORVCARD_DEPLOYMENT", "/somewhere/else.json", 1);
  // The variable's path is returned as given, even though no file was created there.
  EXPECT_EQ(torv::DefaultDeploymentPath(), "/somewhere/else.json");

  // Leaves the temporary folder before dir goes out of scope, so later tests do not run in a
  // directory that may be gone.
  std::filesystem::current_path(oldCwd);
  if (oldEnv) {
    ::setenv("TORVCARD_DEPLOYMENT", savedEnv.c_str(), 1);
  } else {
    ::unsetenv("TORVCARD_DEPLOYMENT");
  }
}

TEST(DeploymentSettings, InstallReplacesWhatCurrentReturns) {
  // Another test in the same process may have installed settings, so the check starts by clearing
  // them. With nothing installed, Current gives default-constructed settings.
  DeploymentSettings::Uninstall();
  EXPECT_FALSE(DeploymentSettings::IsInstalled());
  EXPECT_EQ(DeploymentSettings::Current(), DeploymentSettings{});
  auto s = torv::test::MakeTestDeploymentSettings();
  DeploymentSettings::Install(s);
  EXPECT_TRUE(DeploymentSettings::IsInstalled());
  EXPECT_EQ(DeploymentSettings::Current(), s);
  DeploymentSettings::Uninstall();
}

}  // namespace
