/*
 * Tests locale lookup, the installed system and the file calls of the Linux system. Locale names
 * are first parsed and mapped to identifiers directly, and then read through the environment,
 * which a guard object saves and restores around the test. The file test works in a temporary
 * folder, where each step builds on what the one before left there.
 */
#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/linux_system.h"
#include "testing/temp_folder.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

TEST(WinapiLocale, ParsesPosixLocaleNames)
{
  struct Case {
    std::string name, language, country;
  };
  // A bad language drops the country as well, so "d3_DE" gives nothing, while a bad country leaves
  // the language standing, as in "de_D\xC3\xA9". "C" and "POSIX" name no language.
  const std::vector<Case> cases{
      {"de_DE.UTF-8@euro", "de", "DE"}, {"ja_JP", "ja", "JP"},   {"pt_BR.utf8", "pt", "BR"},
      {"ja", "ja", ""},                 {"C", "", ""},           {"C.UTF-8", "", ""},
      {"POSIX", "", ""},                {"", "", ""},            {"_DE", "", ""},
      {"de_", "de", ""},                {"d3_DE", "", ""},       {"de_D\xC3\xA9", "de", ""},
  };
  for (const Case& c : cases) {
    const winapi::LocaleName parsed = winapi::parseLocaleName(c.name);
    EXPECT_EQ(parsed.language, c.language) << c.name;
    EXPECT_EQ(parsed.country, c.country) << c.name;
  }
}

TEST(WinapiLocale, IdentifiersFromTheTableWithLanguageFallback)
{
  struct Case {
    std::string language, country;
    std::uint32_t lcid;
  };
  // The country matters where it has an entry of its own: de_DE and de_AT differ. Otherwise the
  // language decides, so fr_LU gets 0x040C, and an unknown or empty language ends at 0x0409.
  const std::vector<Case> cases{
      {"de", "DE", 0x0407}, {"de", "AT", 0x0C07}, {"zh", "TW", 0x0404}, {"ko", "KR", 0x0412},
      {"fr", "LU", 0x040C}, {"zh", "SG", 0x0804}, {"xx", "YY", 0x0409}, {"", "", 0x0409},
  };
  for (const Case& c : cases)
    EXPECT_EQ(winapi::localeIdentifier({c.language, c.country}), c.lcid) << c.language << "_" << c.country;
}

// Sets the locale variables for one test and puts the old values back.
class LocaleEnvironment {
public:
  // Copies the values, since the pointers from getenv may not outlast a setenv. A variable that
  // was not set is kept as nullopt, so that it is unset again later and not left as an empty
  // string.
  LocaleEnvironment()
  {
    for (const char* name : names)
      if (const char* value = std::getenv(name)) saved_.push_back({name, std::string(value)});
      else saved_.push_back({name, std::nullopt});
  }
  ~LocaleEnvironment()
  {
    for (const auto& [name, value] : saved_)
      if (value) setenv(name, value->c_str(), 1);
      else unsetenv(name);
  }
  // Takes the values in the order of `names`. A null pointer unsets the variable, while "" leaves
  // it set but empty, which is a case of its own.
  void set(const char* all, const char* messages, const char* lang)
  {
    const char* values[] = {all, messages, lang};
    for (int i = 0; i < 3; ++i)
      if (values[i]) setenv(names[i], values[i], 1);
      else unsetenv(names[i]);
  }

private:
  static constexpr const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(WinapiLocale, LinuxSystemReadsTheFirstSetVariable)
{
  LocaleEnvironment environment;
  // Made before the variables are set: the locale is read at each call and not kept from
  // construction.
  const winapi::LinuxSystem host;
  // An empty LC_MESSAGES counts as not set, so the search goes on to LANG.
  environment.set(nullptr, "", "ko_KR.UTF-8");
  EXPECT_EQ(host.isoCountryName(), "KR");
  EXPECT_EQ(host.userDefaultLCID(), 0x0412u);
  EXPECT_EQ(host.userDefaultLangID(), 0x0412u);
  environment.set("de_AT.UTF-8", "fr_FR", "ko_KR");
  EXPECT_EQ(host.isoCountryName(), "AT");
  EXPECT_EQ(host.userDefaultLCID(), 0x0C07u);
  environment.set(nullptr, nullptr, "C");
  EXPECT_EQ(host.isoCountryName(), "");
  EXPECT_EQ(host.userDefaultLCID(), 0x0409u);
}

TEST(WinapiSystem, InstalledSystemAnswersUntilRemoved)
{
  // Kept only to compare addresses. The fake is gone after the block, so the pointer must not be
  // dereferenced there.
  winapi::System* before = nullptr;
  {
    winapi::FakeSystemInstaller installer;
    installer.fake().country = "JP";
    EXPECT_EQ(winapi::system().isoCountryName(), "JP");
    before = &winapi::system();
  }
  EXPECT_NE(&winapi::system(), before);
  EXPECT_NE(dynamic_cast<winapi::LinuxSystem*>(&winapi::system()), nullptr);
}

}  // namespace

namespace {

// The files facet on a real folder: what each call does and what it refuses.
TEST(WinapiFiles, LinuxSystemCallsTheFileSystem)
{
  quillon::test::TempFolder folder;
  const std::string root = folder.path().string();
  const winapi::LinuxSystem system;

  const std::string dir = root + "/d";
  EXPECT_TRUE(system.makeDirectory(dir));
  EXPECT_FALSE(system.makeDirectory(dir)) << "an existing directory is not made again";
  EXPECT_FALSE(system.makeDirectory(root + "/missing/child")) << "no ancestors are made";

  const std::string file = dir + "/f.bin";
  std::FILE* out = system.openFile(file, "wb");
  ASSERT_NE(out, nullptr);
  std::fputs("hello", out);
  std::fclose(out);
  EXPECT_EQ(system.openFile("", "rb"), nullptr);
  EXPECT_EQ(system.openFile(root + "/none", "rb"), nullptr);

  winapi::System::FileStatus status;
  ASSERT_TRUE(system.fileStatus(file, &status));
  EXPECT_EQ(status.size, 5u);
  EXPECT_FALSE(status.directory);
  EXPECT_TRUE(S_ISREG(status.mode));
  ASSERT_TRUE(system.fileStatus(dir, &status));
  EXPECT_TRUE(status.directory);
  EXPECT_FALSE(system.fileStatus(root + "/none", &status));

  // The folder still holds f.bin at this point.
  EXPECT_FALSE(system.removeDirectory(dir)) << "only an empty directory goes";
  const std::string other = dir + "/g.bin";
  // Left empty on purpose: after the rename, size 0 instead of 5 shows that the target now has the
  // other file's content.
  std::fclose(system.openFile(other, "wb"));
  EXPECT_TRUE(system.renameFile(other, file)) << "an existing file is replaced";
  ASSERT_TRUE(system.fileStatus(file, &status));
  EXPECT_EQ(status.size, 0u);
  EXPECT_FALSE(system.fileStatus(other, &status));
  EXPECT_FALSE(system.renameFile(other, file));
  EXPECT_TRUE(system.removeFile(file));
  EXPECT_FALSE(system.removeFile(file));
  EXPECT_TRUE(system.removeDirectory(dir));
  EXPECT_FALSE(system.fileStatus(dir, &status));
}

}  // namespace
