// The home folder as the runner and the grader find it for the copies of files being overwritten:
// $HOME when it is an absolute path, else the user's line of the password file, read without the
// system's user database so that a statically linked program may do it too.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "runner/HomeFolder.h"
#include "runner/ReplacingWrite.h"

namespace {

// Checks two ways to the home folder. The table cases hand text and a user number straight to
// home_in_password_file, so they depend on nothing in the machine's setup. The environment cases
// go through home_folder and copies_folder under changed variables of the test process itself; Set
// therefore records the old value before each change and TearDown writes it back, so that one
// test's HOME does not reach the next.
struct PasswordFileCase {
  std::string name;
  std::string text;
  unsigned long uid;
  std::string home;  // empty: no line is the user's
};

void PrintTo(const PasswordFileCase& c, std::ostream* out) {
  *out << c.name;
}

class PasswordFileTest : public ::testing::TestWithParam<PasswordFileCase> {};

TEST_P(PasswordFileTest, GivesTheHomeFolderOfTheUsersLine) {
  const PasswordFileCase& c = GetParam();
  EXPECT_EQ(home_in_password_file(c.text, c.uid), c.home);
}

// Users 1000 and 10000 share their leading digits, so a lookup that compares part of the field
// picks a wrong line: 100 has to find nothing, 1000 anna's line and 10000 ben's.
const char kSystem[] =
    "root:x:0:0:root:/root:/bin/bash\n"
    "daemon:x:1:1:daemon:/usr/sbin:/usr/sbin/nologin\n"
    "anna:x:1000:1000:Anna M\xC3\xBCller,,,:/home/anna m\xC3\xBCller:/bin/bash\n"
    "ben:x:10000:10000::/srv/ben:/bin/sh\n";

// An empty result stands both for no matching line and for a matching line with an empty home
// field. A parser such as strtoul would take "+5" and " 5" as 5 and an empty field as 0, which
// would make "+::::::" a line of root; those rows rule that out. In the "\r\n" row the carriage
// return falls into the shell field, behind the folder.
INSTANTIATE_TEST_SUITE_P(
    Files, PasswordFileTest,
    ::testing::Values(
        PasswordFileCase{"FirstLine", kSystem, 0, "/root"},
        PasswordFileCase{"AccentedNameAndSpaceInFolder", kSystem, 1000, "/home/anna m\xC3\xBCller"},
        PasswordFileCase{"NumberIsNotAPrefixOfAnother", kSystem, 100, ""},
        PasswordFileCase{"LongerNumber", kSystem, 10000, "/srv/ben"},
        PasswordFileCase{"NoLineForTheUser", kSystem, 4242, ""},
        PasswordFileCase{"FirstOfTwoLinesWithTheNumber",
                         "one:x:7:7::/home/one:/bin/sh\ntwo:x:7:7::/home/two:/bin/sh\n", 7,
                         "/home/one"},
        PasswordFileCase{"LastLineWithoutLineBreak", "a:x:5:5::/home/a:/bin/sh", 5, "/home/a"},
        PasswordFileCase{"LineWithTooFewFieldsIsPassedOver",
                         "short:x:5:5:/home/short\nfull:x:5:5::/home/full:/bin/sh\n", 5,
                         "/home/full"},
        PasswordFileCase{"SignedOrSpacedNumberNamesNoUser",
                         "a:x:+5:5::/home/a:/bin/sh\nb:x: 5:5::/home/b:/bin/sh\n", 5, ""},
        PasswordFileCase{"EmptyNumberNamesNoUser", "+::::::\n", 0, ""},
        PasswordFileCase{"EmptyHomeField", "a:x:5:5:::/bin/sh\n", 5, ""},
        PasswordFileCase{"CarriageReturnsAndBlankLines", "\n\nroot:x:0:0:root:/root:/bin/bash\r\n",
                         0, "/root"},
        PasswordFileCase{"EmptyFile", "", 0, ""}),
    [](const ::testing::TestParamInfo<PasswordFileCase>& info) { return info.param.name; });

// Sets or unsets environment variables for one test, and puts them back afterwards.
class EnvironmentTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Entries go back oldest first, so a test sets each name at most once: a second entry would
    // hold the test's own value and be written last.
    for (const auto& [name, value] : saved_) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  void Set(const std::string& name, const char* value) {
    // getenv points into the environment, which setenv may change, so the value is copied first.
    // nullopt marks a variable that was unset, as distinct from one set to empty text.
    const char* old = std::getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// What the system's user database says of the user running the test.
std::string system_home() {
  const passwd* user = getpwuid(getuid());
  return user && user->pw_dir ? user->pw_dir : "";
}

TEST_F(EnvironmentTest, AbsoluteHomeVariableIsTheHomeFolder) {
  Set("XDG_CACHE_HOME", nullptr);
  Set("HOME", "/tmp/somebody else");
  EXPECT_EQ(home_folder(), "/tmp/somebody else");
  EXPECT_EQ(copies_folder(), "/tmp/somebody else/.cache/zib-cpu");
}

TEST_F(EnvironmentTest, WithoutHomeTheCopiesGoWhereTheUserDatabaseSays) {
  const std::string expected = system_home();
  // The expected folder comes from the database, so without an absolute path there is nothing to
  // compare with.
  if (expected.empty() || expected[0] != '/') GTEST_SKIP() << "the user has no home folder";
  Set("XDG_CACHE_HOME", nullptr);
  Set("HOME", nullptr);
  EXPECT_EQ(home_folder(), expected);
  EXPECT_EQ(copies_folder(), expected + "/.cache/zib-cpu");
}

TEST_F(EnvironmentTest, RelativeHomeIsPassedOverForTheUserDatabase) {
  const std::string expected = system_home();
  if (expected.empty() || expected[0] != '/') GTEST_SKIP() << "the user has no home folder";
  // With both variables relative, the expected path comes out only if neither is used.
  Set("XDG_CACHE_HOME", "relative/cache");
  Set("HOME", "relative/home");
  EXPECT_EQ(home_folder(), expected);
  EXPECT_EQ(copies_folder(), expected + "/.cache/zib-cpu");
}

}  // namespace
