// The confined-tree calls on a real folder: links, hard links, pipes and
// files in the way are refused, never followed or waited on; removal takes
// only the entry that was made.
#include "platform/winapi/linux_system.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using winapi::System;

// A file that cannot be opened also reads as "", so an empty result alone does not prove that the
// file exists.
std::string contentOf(const std::string& file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The temporary stream is closed at the end of the statement, so the text is in the file when the
// function returns. An existing file is emptied first.
void writeText(const std::string& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Looks at the entry itself and does not follow a link. The value for failure has bits outside
// 07777, so it can never equal a real mode.
unsigned permissionsOf(const std::string& file)
{
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 ? info.st_mode & 07777 : 0xFFFF;
}

// Sets up two neighbours: "tree", which is opened as the root of the confined calls, and
// "outside", whose file "victim" must survive whatever the links in the tree point to.
class WinapiTree : public ::testing::Test {
protected:
  WinapiTree()
  {
    // The umask of whoever runs the tests would trim the modes mkdir takes.
    for (const char* name : {"/tree", "/outside"}) {
      ::mkdir((root + name).c_str(), 0755);
      ::chmod((root + name).c_str(), 0755);
    }
    writeText(root + "/outside/victim", "victim");
    tree = system.openDirectory(root + "/tree", &result);
  }
  // Runs before the members are destroyed, so the handle is closed while the temporary folder
  // still exists.
  ~WinapiTree() override { system.closeDirectory(tree); }

  quillon::test::TempFolder folder;
  // Initialised from `folder`, so it has to stay declared after it.
  const std::string root = folder.path().string();
  const winapi::LinuxSystem system;
  System::EntryResult result;
  System::Directory tree = System::noDirectory;
};

TEST_F(WinapiTree, EntriesAreMadeAndOpenedBelowTheRoot)
{
  ASSERT_NE(tree, System::noDirectory);
  EXPECT_EQ(result.end, System::EntryEnd::opened);
  const System::Directory sub = system.openEntryDirectory(tree, "sub", true, &result);
  ASSERT_NE(sub, System::noDirectory);
  EXPECT_TRUE(result.made);
  // Copied because `result` is overwritten by the next call. Opening the same directory again must
  // give the same identity.
  const System::FileIdentity subIdentity = result.identity;
  system.closeDirectory(system.openEntryDirectory(tree, "sub", true, &result));
  EXPECT_FALSE(result.made) << "an existing directory is opened, not made";
  EXPECT_EQ(result.identity, subIdentity);

  std::FILE* out = system.createEntryFile(sub, "f", 0751, &result);
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(result.made);
  std::fputs("hello", out);
  std::fflush(out);
  System::FileIdentity written;
  ASSERT_TRUE(system.streamIdentity(out, &written));
  std::fclose(out);
  EXPECT_EQ(contentOf(root + "/tree/sub/f"), "hello");
  // A umask of 0077, for example, would have cut this to 0700.
  EXPECT_EQ(permissionsOf(root + "/tree/sub/f"), 0751u) << "exactly the mode given, no umask";

  // The mode applies to a file that already exists too: it goes from 0751 to 0640, with the
  // set-user-ID bit of 04640 dropped.
  out = system.createEntryFile(sub, "f", 04640, &result);
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(result.made);
  std::fclose(out);
  EXPECT_EQ(contentOf(root + "/tree/sub/f"), "") << "an existing file is emptied";
  EXPECT_EQ(permissionsOf(root + "/tree/sub/f"), 0640u) << "no set-ID bits";

  System::EntryResult none;
  EXPECT_EQ(system.openEntryDirectory(tree, "missing", false, &none), System::noDirectory);
  EXPECT_EQ(none.end, System::EntryEnd::missing);
  // A name must be one plain component. These are refused even though making is allowed, so no
  // path can climb out of the tree or skip a level.
  for (const char* bad : {"", ".", "..", "a/b"}) {
    EXPECT_EQ(system.openEntryDirectory(tree, bad, true, &none), System::noDirectory) << bad;
    EXPECT_EQ(none.end, System::EntryEnd::badName) << bad;
    EXPECT_EQ(system.createEntryFile(tree, bad, 0644, &none), nullptr) << bad;
    EXPECT_EQ(none.end, System::EntryEnd::badName) << bad;
  }
  system.closeDirectory(sub);
}

TEST_F(WinapiTree, LinksPipesAndFilesInTheWayAreRefused)
{
  ASSERT_EQ(::symlink("../outside", (root + "/tree/dirlink").c_str()), 0);
  ASSERT_EQ(::symlink("../outside/victim", (root + "/tree/filelink").c_str()), 0);
  // The target does not exist. A creating open that followed the link would make "planted" outside
  // the tree, which the access check at the end looks for.
  ASSERT_EQ(::symlink("../outside/planted", (root + "/tree/dangling").c_str()), 0);
  // A hard link is an ordinary file to look at and shares its content and mode with "victim". It
  // is refused with the same result as a symbolic link.
  ASSERT_EQ(::link((root + "/outside/victim").c_str(), (root + "/tree/hard").c_str()), 0);
  // Opening a pipe for writing normally waits for a reader, and none ever comes here, so a call
  // that waited would hang the test.
  ASSERT_EQ(::mkfifo((root + "/tree/pipe").c_str(), 0644), 0);
  writeText(root + "/tree/plain", "plain");
  ::mkdir((root + "/tree/dir").c_str(), 0755);
  const unsigned victimMode = permissionsOf(root + "/outside/victim");
  struct Case {
    const char* name;
    bool directory;  // opened as a directory, else as a file
    System::EntryEnd end;
  };
  const Case cases[] = {
      {"dirlink", true, System::EntryEnd::link},       {"filelink", true, System::EntryEnd::link},
      {"dirlink", false, System::EntryEnd::link},      {"filelink", false, System::EntryEnd::link},
      {"dangling", false, System::EntryEnd::link},     {"dangling", true, System::EntryEnd::link},
      {"hard", false, System::EntryEnd::link},         {"pipe", false, System::EntryEnd::wrongType},
      {"plain", true, System::EntryEnd::wrongType},    {"dir", false, System::EntryEnd::wrongType},
  };
  for (const Case& c : cases) {
    System::EntryResult refused;
    if (c.directory) {
      // Making is allowed here, so the refusal comes from the entry in the way and not from a
      // missing one.
      EXPECT_EQ(system.openEntryDirectory(tree, c.name, true, &refused), System::noDirectory) << c.name;
    } else {
      EXPECT_EQ(system.createEntryFile(tree, c.name, 0644, &refused), nullptr) << c.name;
    }
    EXPECT_EQ(refused.end, c.end) << c.name << (c.directory ? " as a directory" : " as a file");
    EXPECT_FALSE(refused.made) << c.name;
  }
  // The refusal has to come before the file is emptied or its mode is set, because either change
  // made through a link would show here.
  EXPECT_EQ(contentOf(root + "/outside/victim"), "victim");
  EXPECT_EQ(permissionsOf(root + "/outside/victim"), victimMode) << "not even given another mode";
  EXPECT_EQ(::access((root + "/outside/planted").c_str(), F_OK), -1);
  EXPECT_EQ(contentOf(root + "/tree/plain"), "plain");
}

TEST_F(WinapiTree, RemovalTakesOnlyTheEntryThatWasMade)
{
  System::EntryResult made;
  std::FILE* out = system.createEntryFile(tree, "f", 0644, &made);
  ASSERT_NE(out, nullptr);
  std::fputs("made", out);
  std::fflush(out);
  System::FileIdentity identity;
  // The identity is taken from the open stream, so it belongs to the file that was made and not to
  // whatever has the name later.
  ASSERT_TRUE(system.streamIdentity(out, &identity));
  std::fclose(out);
  const System::Directory sub = system.openEntryDirectory(tree, "sub", true, &made);
  system.closeDirectory(sub);
  const System::FileIdentity subIdentity = made.identity;

  // The same name made anew (it may well get the same node number).
  ASSERT_EQ(::unlink((root + "/tree/f").c_str()), 0);
  writeText(root + "/tree/f", "someone else's");
  // Name and kind match, but the identity does not, so the newer file stays. Since the node number
  // may be the same, it cannot be enough to tell the two apart.
  EXPECT_FALSE(system.removeEntry(tree, "f", false, identity));
  EXPECT_EQ(contentOf(root + "/tree/f"), "someone else's");
  // The identity is right and the directory is still there; only the kind asked for is wrong.
  EXPECT_FALSE(system.removeEntry(tree, "sub", false, subIdentity)) << "not a file";

  // A directory swapped for a link to one outside.
  ASSERT_EQ(::rename((root + "/tree/sub").c_str(), (root + "/tree/sub.moved").c_str()), 0);
  ASSERT_EQ(::symlink("../outside", (root + "/tree/sub").c_str()), 0);
  // The name now leads to a link, so neither the link nor the folder behind it is removed. The
  // directory itself kept its identity through the rename, and the next call finds it under its
  // new name.
  EXPECT_FALSE(system.removeEntry(tree, "sub", true, subIdentity));
  EXPECT_TRUE(system.removeEntry(tree, "sub.moved", true, subIdentity)) << "the directory made, by any name";
  EXPECT_EQ(contentOf(root + "/outside/victim"), "victim");
}

TEST_F(WinapiTree, UniqueDirectoriesAreTheCallersOwn)
{
  const char* previous = std::getenv("TMPDIR");
  // A copy, because the pointer from getenv may not outlast the setenv below.
  const std::string saved = previous ? previous : "";
  ::setenv("TMPDIR", root.c_str(), 1);
  std::string first, second;
  // The results are only collected here and checked after TMPDIR is restored. A failing ASSERT
  // returns at once and would otherwise leave the changed variable to later tests.
  const bool madeFirst = system.makeUniqueDirectory("run-", &first);
  const bool madeSecond = system.makeUniqueDirectory("run-", &second);
  std::string tried;
  const bool refused = !system.makeUniqueDirectory("a/b", &tried);
  if (previous) ::setenv("TMPDIR", saved.c_str(), 1); else ::unsetenv("TMPDIR");
  ASSERT_TRUE(madeFirst && madeSecond);
  EXPECT_NE(first, second);
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(first.rfind(root + "/run-", 0), 0u) << first;
  EXPECT_EQ(permissionsOf(first), 0700u);
  EXPECT_TRUE(refused);
  EXPECT_EQ(tried, root) << "where it was to be made";
}

// Who may change an entry: the link itself, never what it points to.
TEST_F(WinapiTree, OwnershipOfTheEntryItself)
{
  writeText(root + "/mine", "m");
  writeText(root + "/open", "o");
  ::chmod((root + "/mine").c_str(), 0644);
  ::chmod((root + "/open").c_str(), 0664);
  ASSERT_EQ(::symlink("mine", (root + "/link").c_str()), 0);
  // Only root can give a file to another user, so the case "theirs" is made and checked only when
  // the tests run as root.
  const bool asRoot = ::geteuid() == 0;
  if (asRoot) {
    writeText(root + "/theirs", "t");
    ::chmod((root + "/theirs").c_str(), 0644);
    ASSERT_EQ(::chown((root + "/theirs").c_str(), 65534, 65534), 0);
  }
  struct Case {
    const char* name;
    bool link, directory, ours, othersWrite;
  } cases[] = {
      {"mine", false, false, true, false},
      {"open", false, false, true, true},
      {"link", true, false, true, false},
      {"tree", false, true, true, false},
      {"theirs", false, false, false, false},
  };
  for (const Case& c : cases) {
    if (!asRoot && std::string(c.name) == "theirs") continue;
    SCOPED_TRACE(c.name);
    System::Ownership ownership;
    ASSERT_TRUE(system.entryOwnership(root + "/" + c.name, &ownership));
    EXPECT_EQ(ownership.link, c.link);
    EXPECT_EQ(ownership.directory, c.directory);
    EXPECT_EQ(ownership.ownedByCaller, c.ours);
    // When root runs the tests, the caller and the administrator are the same user, so entries of
    // the caller count as both.
    EXPECT_EQ(ownership.ownedByAdministrator, c.ours && asRoot);
    // Write permission for the group is enough: "open" has mode 0664, which gives other users no
    // write bit.
    EXPECT_EQ(ownership.othersMayWrite, c.othersWrite);
  }
  System::Ownership none;
  EXPECT_FALSE(system.entryOwnership(root + "/missing", &none));
  std::string made;
  // Takes the parent directory as an argument, so TMPDIR plays no part here.
  ASSERT_TRUE(system.makeUniqueDirectoryIn(root + "/tree", "run-", &made));
  EXPECT_EQ(made.rfind(root + "/tree/run-", 0), 0u) << made;
  EXPECT_EQ(permissionsOf(made), 0700u);
}

}  // namespace
