/*
 * Runs one set of registry rules against two systems, the in-memory fake and the file-backed Linux
 * one, and then tests what is special to either. The shared tests reach the registry through a
 * `winapi::System` reference, so they hold both stores to the same result codes. The file tests
 * make a second system over the same directories, which can know earlier writes only from the
 * files. The last test works on the file text alone, parsing damaged lines into a tree and
 * formatting it again.
 */
#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/linux_system.h"
#include "platform/winapi/registry_files.h"
#include "testing/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>


namespace {

namespace reg = winapi::reg;

// Appends the terminating null and then splits each unit low byte first, as string values are
// stored. u"abc" becomes 61 00 62 00 63 00 00 00, which is where the 8 bytes expected further down
// come from.
std::vector<std::uint8_t> utf16Bytes(const std::u16string& text)
{
  std::vector<std::uint8_t> bytes;
  for (char16_t c : text + u'\0') {
    bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(c >> 8));
  }
  return bytes;
}

// The same registry rules hold for the fake's store and the file-backed one.
class RegistryRules : public ::testing::TestWithParam<bool> {
protected:
  // The file-backed system gets two directories, one for the user's store and one for the
  // machine's. Neither is made here, so the system has to make them itself when it first writes.
  void SetUp() override
  {
    if (GetParam()) system_ = std::make_unique<winapi::LinuxSystem>((folder_.path() / "user").string(), (folder_.path() / "machine").string());
    else system_ = std::make_unique<winapi::FakeSystem>();
  }
  winapi::System& sys() { return *system_; }

  // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
  // that returns a key. A failed creation is reported and the test goes on with what `key` then
  // holds.
  reg::Key create(reg::Key parent, const std::u16string& path)
  {
    reg::Key key = reg::noKey;
    EXPECT_EQ(sys().regCreateKey(parent, path, reg::allAccess, &key), reg::success);
    return key;
  }

  // Declared before `system_`, so it is destroyed after it and the directory still exists while
  // the file-backed system goes away.
  quillon::test::TempFolder folder_;
  std::unique_ptr<winapi::System> system_;
};

TEST_P(RegistryRules, ValuesAreTypedAndNamesIgnoreLetterCase)
{
  // One call makes the whole path, the keys above the last one included.
  const reg::Key key = create(reg::currentUser, u"Software\\Maker\\Product");
  const auto text = utf16Bytes(u"abc");
  ASSERT_EQ(sys().regSetValue(key, u"Name", reg::typeString, text.data(), text.size()), reg::success);
  const std::uint32_t number = 7;
  ASSERT_EQ(sys().regSetValue(key, u"Count", reg::typeDword, &number, 4), reg::success);

  reg::Key again = reg::noKey;
  // Differs from the created path in letter case and in the trailing backslash, and must still
  // name the same key.
  ASSERT_EQ(sys().regOpenKey(reg::currentUser, u"SOFTWARE\\maker\\PRODUCT\\", reg::read, &again), reg::success);
  std::uint32_t type = 0, size = 0;
  // Without a buffer the call succeeds and only reports type and length: three letters and the
  // null make 4 units, 8 bytes.
  ASSERT_EQ(sys().regQueryValue(again, u"NAME", &type, nullptr, &size), reg::success);
  EXPECT_EQ(type, reg::typeString);
  EXPECT_EQ(size, 8u);

  // Too little room: moreData, the length needed, the buffer untouched.
  std::vector<std::uint8_t> small(4, 0xEE);
  // `size` goes in as the room in the buffer and comes out as the length of the data, so it has to
  // be set again before each call that passes a buffer.
  size = 4;
  EXPECT_EQ(sys().regQueryValue(again, u"name", &type, small.data(), &size), reg::moreData);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(small, std::vector<std::uint8_t>(4, 0xEE));

  // The counters start at values that are not expected, so a call that leaves them alone cannot
  // pass.
  std::uint32_t subKeys = 9, values = 9, longestName = 0, longestData = 0;
  ASSERT_EQ(sys().regQueryInfoKey(again, &subKeys, &values, &longestName, &longestData), reg::success);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 2u);
  // The longest name is "Count", 5 characters without a terminator. The longest data is the 8
  // bytes of "Name", against 4 for the number.
  EXPECT_EQ(longestName, 5u);
  EXPECT_EQ(longestData, 8u);

  // Values enumerate in the order written; a name longer than the room is refused.
  std::u16string name = u"unchanged";
  EXPECT_EQ(sys().regEnumValue(again, 1, &name, 64, &type), reg::success);
  EXPECT_EQ(name, u"Count");
  EXPECT_EQ(type, reg::typeDword);
  name = u"unchanged";
  // "Name" has 4 characters and does not fit in a room of 4, so the room has to include the
  // terminator: 5 would be the least.
  EXPECT_EQ(sys().regEnumValue(again, 0, &name, 4, nullptr), reg::moreData);
  EXPECT_EQ(name, u"unchanged");
  EXPECT_EQ(sys().regEnumValue(again, 2, &name, 64, nullptr), reg::noMoreItems);

  EXPECT_EQ(sys().regDeleteValue(again, u"count"), reg::accessDenied);  // opened for reading only
  // Rights belong to the handle and not to the key: `key` was opened with full access and may
  // delete what `again` may not.
  EXPECT_EQ(sys().regDeleteValue(key, u"count"), reg::success);
  EXPECT_EQ(sys().regQueryValue(key, u"Count", nullptr, nullptr, nullptr), reg::fileNotFound);
  EXPECT_EQ(sys().regCloseKey(again), reg::success);
  EXPECT_EQ(sys().regCloseKey(again), reg::invalidHandle);
  EXPECT_EQ(sys().regCloseKey(key), reg::success);
}

TEST_P(RegistryRules, KeysAreDeletedLeafFirstAndRootsNever)
{
  const reg::Key x = create(reg::localMachine, u"X");
  // The doubled backslash counts as one separator, so this makes Y below X and Z below Y, with no
  // key of an empty name between them.
  const reg::Key z = create(x, u"Y\\\\Z");
  // The key exists, as the next open shows, so the refusal is due to the missing place for the
  // handle.
  EXPECT_EQ(sys().regOpenKey(reg::localMachine, u"x\\y\\z", reg::read, nullptr), reg::invalidParameter);
  reg::Key probe = reg::noKey;
  EXPECT_EQ(sys().regOpenKey(reg::localMachine, u"x\\y\\z", reg::read, &probe), reg::success);
  sys().regCloseKey(probe);

  std::u16string name;
  // The name comes back in the letter case it was created with, although lookups ignore case.
  EXPECT_EQ(sys().regEnumKey(x, 0, &name, 260), reg::success);
  EXPECT_EQ(name, u"Y");

  EXPECT_EQ(sys().regDeleteKey(x, u"Y"), reg::accessDenied);  // it has a sub-key
  EXPECT_EQ(sys().regDeleteKey(x, u"y\\z"), reg::success);
  // `z` is still an open handle whose key is gone. That is told apart from a handle that was
  // closed or never given out, which is invalidHandle.
  EXPECT_EQ(sys().regQueryInfoKey(z, nullptr, nullptr, nullptr, nullptr), reg::keyDeleted);
  EXPECT_EQ(sys().regDeleteKey(x, u"Y"), reg::success);
  // Works only now that Y is gone and X has no sub-keys left.
  EXPECT_EQ(sys().regDeleteKey(x, u""), reg::success);  // the key of the handle itself
  EXPECT_EQ(sys().regOpenKey(reg::localMachine, u"X", reg::read, &probe), reg::fileNotFound);

  for (reg::Key root : {reg::localMachine, reg::currentUser, reg::classesRoot})
    EXPECT_EQ(sys().regDeleteKey(root, u""), reg::accessDenied);
  EXPECT_EQ(sys().regQueryInfoKey(reg::noKey, nullptr, nullptr, nullptr, nullptr), reg::invalidHandle);
  EXPECT_EQ(sys().regQueryInfoKey(12345, nullptr, nullptr, nullptr, nullptr), reg::invalidHandle);
}

// The second argument names the two runs, so a failure shows whether the fake or the file store
// broke the rule.
INSTANTIATE_TEST_SUITE_P(FakeAndFiles, RegistryRules, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Files" : "Fake"; });

TEST(WinapiFakeRegistry, DeniesMachineWritesWhenAsked)
{
  winapi::FakeSystem fake;
  reg::Key key = reg::noKey;
  // The key is made before writing is denied, so the later accessDenied cannot come from a missing
  // key. Reading it and writing to the user's root must go on working.
  ASSERT_EQ(fake.regCreateKey(reg::localMachine, u"Software", reg::allAccess, &key), reg::success);
  fake.regCloseKey(key);
  fake.registry.denyMachineWrites = true;
  EXPECT_EQ(fake.regOpenKey(reg::localMachine, u"Software", reg::allAccess, &key), reg::accessDenied);
  EXPECT_EQ(fake.regCreateKey(reg::localMachine, u"Other", reg::allAccess, &key), reg::accessDenied);
  ASSERT_EQ(fake.regOpenKey(reg::localMachine, u"Software", reg::read, &key), reg::success);
  EXPECT_EQ(fake.regCreateKey(reg::currentUser, u"Software", reg::allAccess, &key), reg::success);
}

TEST(WinapiFileRegistry, ChangesOutliveTheProcessAndFollowTheFilesRights)
{
  quillon::test::TempFolder folder;
  const std::string user = (folder.path() / "user").string(), machine = (folder.path() / "machine").string();
  // Letters outside ASCII and the characters that mark sections, names and types in the stored
  // text. They must come back unchanged, so the store has to encode them.
  const auto bytes = utf16Bytes(u"\u00e9t\u00e9 [x]=y:z");
  {
    // The block ends the first system before the second one starts, so nothing can pass between
    // them but the files.
    winapi::LinuxSystem first(user, machine);
    reg::Key key = reg::noKey;
    ASSERT_EQ(first.regCreateKey(reg::currentUser, u"Soft]ware\\A=B", reg::allAccess, &key), reg::success);
    // An empty name is a valid value name and has to survive the round trip too.
    ASSERT_EQ(first.regSetValue(key, u"", reg::typeString, bytes.data(), bytes.size()), reg::success);
    ASSERT_EQ(first.regCreateKey(reg::localMachine, u"Machine", reg::allAccess, &key), reg::success);
  }
  EXPECT_TRUE(std::filesystem::exists(user + "/HKEY_CURRENT_USER.ini"));
  EXPECT_TRUE(std::filesystem::exists(machine + "/HKEY_LOCAL_MACHINE.ini"));

  winapi::LinuxSystem second(user, machine);
  reg::Key key = reg::noKey;
  ASSERT_EQ(second.regOpenKey(reg::currentUser, u"soft]ware\\a=b", reg::read, &key), reg::success);
  // More room than needed: 11 characters and the null make 24 bytes, and `size` cuts the buffer to
  // that before the comparison.
  std::vector<std::uint8_t> read(64);
  std::uint32_t size = read.size();
  ASSERT_EQ(second.regQueryValue(key, u"", nullptr, read.data(), &size), reg::success);
  read.resize(size);
  EXPECT_EQ(read, bytes);

  // A machine directory that cannot be made (below a plain file) may not be
  // written, by the superuser either; reading finds nothing there.
  const std::string blocked = (folder.path() / "plain").string();
  { std::ofstream(blocked) << "x"; }
  winapi::LinuxSystem reader(user, blocked + "/machine");
  // This store has no key "Machine", as the read below shows, yet asking for write access gives
  // accessDenied: the right to write is checked before the key is looked up.
  EXPECT_EQ(reader.regOpenKey(reg::localMachine, u"Machine", reg::allAccess, &key), reg::accessDenied);
  EXPECT_EQ(reader.regCreateKey(reg::localMachine, u"New", reg::allAccess, &key), reg::accessDenied);
  EXPECT_EQ(reader.regOpenKey(reg::localMachine, u"Machine", reg::read, &key), reg::fileNotFound);
  EXPECT_EQ(reader.regOpenKey(reg::currentUser, u"Soft]ware", reg::allAccess, &key), reg::success);
}

// A machine store that was never written holds the software key, as every
// Windows does: whoever may write the store may write below it (so the
// installer's administrator test passes for root), and anyone may read it.
TEST(WinapiFileRegistry, TheMachineStoreHoldsItsSoftwareKeyFromTheFirstStart)
{
  quillon::test::TempFolder folder;
  const std::string user = (folder.path() / "user").string();
  const std::string blocked = (folder.path() / "plain").string();
  { std::ofstream(blocked) << "x"; }
  struct Case {
    const char* name;
    std::string machine;
    reg::Result write;
  } cases[] = {
      {"writable", (folder.path() / "machine").string(), reg::success},
      {"not writable", blocked + "/machine", reg::accessDenied},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    winapi::LinuxSystem fresh(user, c.machine);
    reg::Key key = reg::noKey;
    // Must succeed in both cases, even where the machine directory cannot be made: the seeded key
    // does not depend on a file.
    ASSERT_EQ(fresh.regOpenKey(reg::localMachine, u"software", reg::read, &key), reg::success);
    std::uint32_t subKeys = 9, values = 9;
    ASSERT_EQ(fresh.regQueryInfoKey(key, &subKeys, &values, nullptr, nullptr), reg::success);
    EXPECT_EQ(subKeys, 0u);
    EXPECT_EQ(values, 0u);
    fresh.regCloseKey(key);
    EXPECT_EQ(fresh.regCreateKey(reg::localMachine, u"SOFTWARE\\Maker\\Test", reg::allAccess, &key), c.write);
    if (c.write == reg::success) fresh.regCloseKey(key);
    // Both rounds share one user directory and write nothing to it, so this also shows that
    // machine keys do not turn up under the user's root.
    EXPECT_EQ(fresh.regOpenKey(reg::currentUser, u"SOFTWARE", reg::read, &key), reg::fileNotFound)
        << "only the machine's root is seeded";
  }
  // What was written stays beside the seeded key in the next process.
  winapi::LinuxSystem again(user, (folder.path() / "machine").string());
  reg::Key key = reg::noKey;
  EXPECT_EQ(again.regOpenKey(reg::localMachine, u"SOFTWARE\\Maker\\Test", reg::read, &key), reg::success);
}

TEST(WinapiFileRegistry, DamagedLinesAreSkipped)
{
  // Names, path parts and data are pairs of hex digits, with characters low byte first, so 6100 is
  // "a" and [4100] is the key "A". A value line reads name=type:data, and belongs to the last
  // section named above it; [] is the root.
  const std::string text = "[]\n"
                           "6100=1:6200\r\n"        // a = "b"
                           "zz=1:00\n"              // bad name
                           "6200=x:00\n"            // bad type
                           "6300=3:0\n"             // odd data
                           "6400\n"                 // no type
                           "[4100\\zz]\n6500=4:01\n"  // bad path: its values go nowhere
                           "[4200]\n6600=4:02000000\n"
                           "[\n";
  const winapi::RegistryStore::Node tree = winapi::FileRegistryStore::parseTree(text);
  ASSERT_EQ(tree.values.size(), 1u);
  EXPECT_EQ(tree.values[0].name, u"a");
  // The parts of a path are made one by one, so "A" exists before "zz" is found to be bad. The
  // value below that section must then not land in "A" or in the root.
  ASSERT_EQ(tree.children.size(), 2u);  // "A" made on the way to the bad component, and "B"
  EXPECT_TRUE(tree.children[0].values.empty());
  ASSERT_EQ(tree.children[1].values.size(), 1u);
  EXPECT_EQ(tree.children[1].values[0].data, (std::vector<std::uint8_t>{2, 0, 0, 0}));
  // Compares text after a second round trip: once the damage is dropped, formatting and parsing
  // again must change nothing.
  EXPECT_EQ(winapi::FileRegistryStore::formatTree(winapi::FileRegistryStore::parseTree(
                winapi::FileRegistryStore::formatTree(tree))),
            winapi::FileRegistryStore::formatTree(tree));
}

}  // namespace
