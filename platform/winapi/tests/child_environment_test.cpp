// The environment of a program started as root: a table of what a caller's
// environment may hold, and what of it the program gets.
#include "platform/winapi/child_environment.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The whole list is compared, so the order of the entries counts, and an extra entry fails the
// test just as a lost one does.
TEST(ChildEnvironmentTest, KeepsOnlyWhatNamesNoCode)
{
  // The list ends in a null pointer, as environ does. Some names appear on both sides of the rule:
  // the first TERM is kept and the second, which holds a path, is dropped, and LC_TIME stays while
  // LC_ALL goes because its value is a path. The last two entries lack a name or an equals sign.
  const char* const caller[] = {
      "PATH=/home/them/bin:/usr/bin",
      "HOME=/home/them",
      "SHELL=/home/them/sh",
      "USER=them",
      "BASH_ENV=/home/them/env.sh",
      "ENV=/home/them/env.sh",
      "BASH_FUNC_mkdir%%=() { id -u > /tmp/ran; }",
      "SHELLOPTS=xtrace",
      "PS4=$(id -u > /tmp/ran)",
      "IFS=/",
      "CDPATH=/home/them",
      "LD_PRELOAD=/home/them/lib.so",
      "LD_LIBRARY_PATH=/home/them",
      "LD_AUDIT=/home/them/audit.so",
      "GCONV_PATH=/home/them/gconv",
      "LOCPATH=/home/them/locale",
      "NLSPATH=/home/them/%N",
      "PYTHONPATH=/home/them",
      "PERL5OPT=-Mthem",
      "TMPDIR=/home/them/tmp",
      "XDG_CONFIG_HOME=/home/them/.config",
      "TERM=xterm-256color",
      "COLORTERM=truecolor",
      "TERM=../../home/them/terminfo",
      "LANG=de_DE.UTF-8",
      "LANGUAGE=de:en",
      "LC_ALL=/home/them/locale",
      "LC_TIME=en_GB.UTF-8",
      "TZ=Europe/Berlin",
      "=no name",
      "no value",
      nullptr,
  };
  const std::vector<std::string> child = winapi::raisedChildEnvironment(caller, ::geteuid());
  // getpwuid may reuse its buffer on the next call, so the account is looked up after the call
  // under test and read before any other lookup.
  const passwd* account = ::getpwuid(::geteuid());
  ASSERT_NE(account, nullptr);
  std::vector<std::string> expected = {
      "PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin",
      std::string("HOME=") + account->pw_dir,
      std::string("SHELL=") + (*account->pw_shell ? account->pw_shell : "/bin/sh"),
      std::string("USER=") + account->pw_name,
      std::string("LOGNAME=") + account->pw_name,
      "TERM=xterm-256color",
      "COLORTERM=truecolor",
      "LANG=de_DE.UTF-8",
      "LANGUAGE=de:en",
      "LC_TIME=en_GB.UTF-8",
      "TZ=Europe/Berlin",
  };
  EXPECT_EQ(child, expected);
}

TEST(ChildEnvironmentTest, ATimeZoneIsKeptOnlyAsAZoneName)
{
  const struct Case {
    const char* entry;
    bool kept;
  } cases[] = {
      {"TZ=UTC", true},           {"TZ=CET-1CEST,M3.5.0,M10.5.0/3", true}, {"TZ=:Europe/Berlin", true},
      {"TZ=/home/them/zone", false}, {"TZ=:/home/them/zone", false},        {"TZ=../../home/them/zone", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    const char* const caller[] = {c.entry, nullptr};
    const std::vector<std::string> child = winapi::raisedChildEnvironment(caller, ::geteuid());
    // The count looks for the complete entry, so a zone that is kept must also arrive unchanged,
    // leading colon included.
    EXPECT_EQ(std::count(child.begin(), child.end(), c.entry), c.kept ? 1 : 0);
  }
}

TEST(ChildEnvironmentTest, AnUnknownAccountGetsOnlyThePath)
{
  const char* const caller[] = {"HOME=/home/them", nullptr};
  // The search runs downward until it meets an id without an account. The caller's HOME must not
  // stand in for the missing account's.
  uid_t unknown = 4000000000u;
  while (::getpwuid(unknown)) --unknown;
  EXPECT_EQ(winapi::raisedChildEnvironment(caller, unknown),
            std::vector<std::string>{"PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin"});
}

}  // namespace
