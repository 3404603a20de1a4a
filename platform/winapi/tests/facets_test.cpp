/*
 * Checks the smaller facets of winapi::System on both LinuxSystem and FakeSystem: environment
 * expansion, volumes and disk space, process facts and system message texts. The Linux tests ask
 * the running machine and so compare answers with each other or with bounds, while the fake ones
 * first fill public tables such as volumeTable and systemMessages and expect exact answers. Mount
 * points a machine may not have are tested by overriding the mount table that LinuxSystem reads.
 * Some tests change the environment or the stored arguments of the whole process.
 */
#include "platform/winapi/environment_expansion.h"
#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/linux_system.h"
#include "platform/winapi/winapi.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(WinapiEnvironment, ReferencesExpandOncePassAndFailWhenTooLong)
{
  const std::map<std::string, std::string> variables{{"A", "1"}, {"LOOP", "%LOOP%"}, {"EMPTY", ""}};
  // Returning false leaves the reference in the text as written, whereas true with an empty value
  // removes it, which is how %UNKNOWN% and %EMPTY% come to differ below.
  const winapi::VariableLookup lookup = [&](const std::string& name, std::string* value) {
    auto found = variables.find(name);
    if (found == variables.end()) return false;
    *value = found->second;
    return true;
  };
  struct Case {
    std::string text;
    std::size_t maxChars;
    bool ok;
    std::string expanded;
  };
  // The limit must be larger than the expanded length: the two characters of "11" pass with a
  // limit of 3 and fail with 2. The accented case has four bytes but two characters, so it passes
  // with 3.
  const std::vector<Case> cases{
      {"x%A%y", 1024, true, "x1y"},
      {"%A%%A%", 1024, true, "11"},
      {"%UNKNOWN%", 1024, true, "%UNKNOWN%"},
      {"%UNKNOWN%A%", 1024, true, "%UNKNOWN1"},  // the closing '%' opens the next reference
      {"50% off", 1024, true, "50% off"},
      {"%%", 1024, true, "%%"},
      {"%EMPTY%-", 1024, true, "-"},
      {"%LOOP%", 1024, true, "%LOOP%"},  // an inserted value is not scanned again
      {"%A%%A%", 3, true, "11"},
      {"%A%%A%", 2, false, ""},
      {"\xC3\xA9\xC3\xA9", 3, true, "\xC3\xA9\xC3\xA9"},  // characters, not bytes
  };
  for (const Case& c : cases) {
    // A failed expansion must leave the caller's string alone, and this starting value would show
    // a partial result.
    std::string result = "untouched";
    EXPECT_EQ(winapi::expandReferences(c.text, lookup, c.maxChars, &result), c.ok) << c.text;
    EXPECT_EQ(result, c.ok ? c.expanded : "untouched") << c.text;
  }
}

TEST(WinapiEnvironment, LinuxSuppliesTempFromTheTemporaryDirectory)
{
  winapi::LinuxSystem host;
  std::string result;
  ::setenv("QUILLON_TEST_NAME", "v", 1);
  // Names are case-sensitive on Linux, so the lower-case reference is unknown and stays. The fake
  // accepts %temp% in lower case further down.
  ASSERT_TRUE(host.expandEnvironment("%QUILLON_TEST_NAME%|%quillon_test_name%", 1024, &result));
  EXPECT_EQ(result, "v|%quillon_test_name%");
  ::unsetenv("QUILLON_TEST_NAME");
  const char* temp = std::getenv("TEMP");
  // The value is copied before unsetenv, since the pointer from getenv need not stay valid once
  // the variable is removed.
  const std::string saved = temp ? temp : "";
  ::unsetenv("TEMP");
  ASSERT_TRUE(host.expandEnvironment("%TEMP%", 1024, &result));
  EXPECT_EQ(result, host.tempDirectory());
  if (temp) ::setenv("TEMP", saved.c_str(), 1);

  winapi::FakeSystem fake;
  ASSERT_TRUE(fake.expandEnvironment("%temp%x", 1024, &result));
  EXPECT_EQ(result, fake.tempPath + "x");
}

TEST(WinapiVolumes, FakeFollowsTheDriveLetterRules)
{
  winapi::FakeSystem fake;
  fake.volumeTable.push_back({"D:\\Mount\\", {}, false, 0});
  fake.volumeTable.push_back({"E:\\", {}, true, 0});
  struct Case {
    std::string path, volume;
  };
  const std::vector<Case> cases{
      {"C:\\WINDOWS\\system32", "C:\\"}, {"c:\\x", "C:\\"},      {"d:\\mount\\a", "D:\\Mount\\"},
      {"d:/other", "D:/"},                {"\\\\server\\share\\x", ""}, {"relative", ""}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(fake.volumeOf(c.path), c.volume) << c.path;

  winapi::System::DiskSpace space;
  // Each query takes the next reading of the volume, whatever path on it was asked for: 100 first,
  // then 50.
  fake.volumeTable[0].readings = {{100, 1000, 100}, {50, 1000, 50}};
  ASSERT_TRUE(fake.diskFreeSpace("C:\\x", &space));
  EXPECT_EQ(space.freeToCaller, 100u);
  ASSERT_TRUE(fake.diskFreeSpace("c:\\", &space));
  EXPECT_EQ(space.freeToCaller, 50u);
  ASSERT_TRUE(fake.diskFreeSpace("C:\\y", &space));
  EXPECT_EQ(space.freeToCaller, 50u);  // the last reading repeats
  // The sevens show that the three failing queries write nothing to the result.
  space = {7, 7, 7};
  EXPECT_FALSE(fake.diskFreeSpace("E:\\", &space));
  EXPECT_FALSE(fake.diskFreeSpace("\\\\server\\share", &space));
  EXPECT_FALSE(fake.diskFreeSpace("F:\\", &space));
  EXPECT_EQ(space.total, 7u);
  EXPECT_EQ(fake.volumes(), (std::vector<std::string>{"C:\\", "D:\\Mount\\", "E:\\"}));
}

TEST(WinapiVolumes, LinuxAnswersFromTheMountedVolumes)
{
  winapi::LinuxSystem host;
  EXPECT_EQ(host.volumeOf("/"), "/");
  const std::string temp = host.volumeOf(host.tempDirectory());
  ASSERT_FALSE(temp.empty());
  // rfind from position 0 finding a match at 0 is a prefix test: the volume must be the start of
  // the path it was found for.
  EXPECT_EQ(host.tempDirectory().rfind(temp == "/" ? "/" : temp, 0), 0u);
  const std::vector<std::string> all = host.volumes();
  EXPECT_NE(std::find(all.begin(), all.end(), temp), all.end());

  winapi::System::DiskSpace space;
  ASSERT_TRUE(host.diskFreeSpace(host.tempDirectory(), &space));
  EXPECT_GT(space.total, 0u);
  // A file system may reserve blocks for root, so the caller's share can be smaller than all that
  // is free.
  EXPECT_LE(space.freeToCaller, space.totalFree);
  EXPECT_LE(space.totalFree, space.total);
  EXPECT_FALSE(host.diskFreeSpace("/no/such/directory/anywhere", &space));
  EXPECT_FALSE(host.diskFreeSpace("", &space));
}

// A LinuxSystem reading the given mount table instead of the process's.
class MountTableSystem : public winapi::LinuxSystem {
public:
  explicit MountTableSystem(std::string table) : table_(std::move(table)) {}

protected:
  // The inherited volumeOf and volumes get their table through this virtual call, so the tests
  // choose the mount points without mounting anything.
  std::string mountTable() const override { return table_; }

private:
  std::string table_;
};

TEST(WinapiVolumes, LinuxFallsBackToTheRootWhereTheMountTableDoesNotListIt)
{
  // As a chroot or a container may show it: kernel file systems and a
  // bind mount, but no "/".
  const std::string noRoot = "proc /proc proc rw,relatime 0 0\n"
                             "sysfs /sys sysfs rw 0 0\n"
                             "/dev/sda1 /work\\040area ext4 rw 0 0\n"
                             "tmpfs /tmp/deep tmpfs rw 0 0\n";
  struct Case {
    std::string table, path, volume;
  };
  // A mount point matches whole path components only: "/work areas" and "/srvx" fall to the root
  // although "/work area" and "/srv" are prefixes of them. The table writes a space as \040, which
  // must be decoded before comparing. An empty path has no volume, not even the root.
  const std::vector<Case> cases{
      {noRoot, "/", "/"},
      {noRoot, "/usr/lib", "/"},
      {noRoot, "/tmp", "/"},
      {noRoot, "/tmp/deep/x", "/tmp/deep"},
      {noRoot, "/work area/y", "/work area"},
      {noRoot, "/work areas", "/"},
      {"", "/usr", "/"},
      {"rootfs / rootfs rw 0 0\n/dev/sdb /srv ext4 rw 0 0\n", "/srv/a", "/srv"},
      {"rootfs / rootfs rw 0 0\n/dev/sdb /srv ext4 rw 0 0\n", "/srvx", "/"},
      {noRoot, "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(MountTableSystem(c.table).volumeOf(c.path), c.volume) << c.path;

  // "/" is among the volumes (it has blocks here), the kernel file systems are not.
  const std::vector<std::string> all = MountTableSystem(noRoot).volumes();
  EXPECT_NE(std::find(all.begin(), all.end(), "/"), all.end());
  EXPECT_EQ(std::find(all.begin(), all.end(), "/proc"), all.end());
  const MountTableSystem chroot(noRoot);
  // The temporary directory is the machine's real one and may lie on a mount this table does not
  // list; the root still answers for it.
  EXPECT_EQ(chroot.volumeOf(chroot.tempDirectory()).empty(), false);
}

TEST(WinapiProcessFacts, LinuxFactsComeFromTheProcess)
{
  winapi::LinuxSystem host;
  // The array has no closing null, so the count passed next sets its length. The empty last
  // argument must survive as an element of its own. The host already exists at this point, so it
  // has to read the arguments when asked and not when constructed.
  const char* argv[] = {"/opt/setup", "a b", ""};
  winapi::setProcessArguments(3, argv);
  EXPECT_EQ(host.commandLineArguments(), (std::vector<std::string>{"/opt/setup", "a b", ""}));
  EXPECT_EQ(host.processId(), static_cast<std::uint32_t>(::getpid()));
  EXPECT_EQ(host.runsOn64BitSystem(), sizeof(void*) == 8);
  EXPECT_EQ(host.executableSuffixes(), std::vector<std::string>{""});
  EXPECT_EQ(host.pathListSeparator(), ':');
  EXPECT_EQ(host.programSuffix(), "");
  // 2020-01-01 as a file time, as a lower bound of "now".
  EXPECT_GT(host.systemTimeAsFileTime(), 132223104000000000ULL);
  EXPECT_TRUE(host.sleep(1));
  std::string same;
  // There are no short names on Linux: the path is returned as given, and the call still succeeds.
  EXPECT_TRUE(host.shortPathName("/a b/c", &same));
  EXPECT_EQ(same, "/a b/c");
  EXPECT_FALSE(host.resolveShellLink("/x.lnk", &same));
  EXPECT_FALSE(host.restartSystem(winapi::System::reasonPlannedApplicationInstallation,
                                   winapi::System::exitReboot | winapi::System::exitForceIfHung));
}

}  // namespace

TEST(WinapiSystemMessages, FakeAnswersFromItsTableLinuxHasNone)
{
  winapi::FakeSystem fake;
  fake.systemMessages[5] = "Access is denied.";
  winapi::LinuxSystem linuxSystem;
  std::string text = "unchanged";
  // Both failing lookups come before the successful one, so a single check of the text covers them
  // both.
  EXPECT_FALSE(linuxSystem.systemMessage(5, &text));
  EXPECT_FALSE(fake.systemMessage(6, &text));
  EXPECT_EQ(text, "unchanged");
  EXPECT_TRUE(fake.systemMessage(5, &text));
  EXPECT_EQ(text, "Access is denied.");
}
