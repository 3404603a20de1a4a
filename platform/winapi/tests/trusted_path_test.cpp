// Trusted paths on real folders: as root, with the files of another user
// (uid 65534) made by that user, every entry of the rule is met or refused
// by name, owner and reason; what is made gets its mode from the code under
// any umask; and the descriptor that passed is the one used.
#include "platform/winapi/trusted_path.h"
#include "testing/other_user.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using winapi::FolderUse;
using winapi::TrustFault;
using quillon::test::asOtherUser;
using quillon::test::otherUser;

std::string contentOf(const std::string& file)
{
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool writeText(const std::string& file, const std::string& text, mode_t mode = 0644)
{
  std::ofstream(file, std::ios::binary) << text;
  return ::chmod(file.c_str(), mode) == 0;
}

mode_t modeOf(const std::string& entry)
{
  struct stat status {};
  return ::lstat(entry.c_str(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

// A world of root's and another user's entries: root's own folder "mine"
// (with a file, a link to it, a group-writable file, a folder open to all),
// a shared sticky folder like /tmp holding a folder of root's, one of the
// other user's and files of both.
class TrustedPathTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
    ASSERT_EQ(::chmod(root.c_str(), 0755), 0);
    for (const char* folder : {"mine", "mine/sub", "mine/open", "shared", "shared/own"})
      ASSERT_EQ(::mkdir((root + "/" + folder).c_str(), 0755), 0);
    ASSERT_EQ(::chmod((root + "/mine/open").c_str(), 0777), 0);
    ASSERT_EQ(::chmod((root + "/shared").c_str(), 01777), 0);
    ASSERT_EQ(::chmod((root + "/shared/own").c_str(), 0700), 0);
    ASSERT_TRUE(writeText(root + "/mine/file", "root's\n"));
    ASSERT_TRUE(writeText(root + "/mine/group-writable", "root's\n", 0664));
    ASSERT_TRUE(writeText(root + "/shared/file", "root's\n"));
    ASSERT_TRUE(writeText(root + "/shared/own/file", "root's\n"));
    ASSERT_EQ(::symlink("file", (root + "/mine/link").c_str()), 0);
    ASSERT_EQ(::symlink("../shared/own", (root + "/mine/to-own").c_str()), 0);
    const std::string r = root;
    ASSERT_TRUE(asOtherUser([r] {
      return ::mkdir((r + "/shared/theirs").c_str(), 0755) == 0 && writeText(r + "/shared/theirs/file", "theirs\n") &&
             writeText(r + "/shared/their-file", "theirs\n") &&
             ::symlink((r + "/mine").c_str(), (r + "/shared/their-link").c_str()) == 0;
    }));
  }

  quillon::test::TempFolder folder;
  const std::string root = folder.path().string();
};

// Each entry asked for, as a folder or as a file: passes, or is refused
// naming the entry that failed, its owner and the rule it broke.
TEST_F(TrustedPathTest, EveryEntryAndEachFolderAboveItIsChecked)
{
  const struct Case {
    const char* path;
    bool file;
    TrustFault fault;
    const char* refused;  // below the root; the entry that failed
    bool theirs;          // owned by the other user
  } cases[] = {
      {"/mine", false, TrustFault::none, "", false},
      {"/mine/file", true, TrustFault::none, "", false},
      {"/shared/own", false, TrustFault::none, "", false},
      {"/shared/own/file", true, TrustFault::none, "", false},
      // A link above the last entry, in a folder of root's: followed.
      {"/mine/to-own/file", true, TrustFault::none, "", false},
      {"/mine/link", true, TrustFault::link, "/mine/link", false},
      {"/mine/to-own", false, TrustFault::link, "/mine/to-own", false},
      {"/mine/group-writable", true, TrustFault::othersMayWrite, "/mine/group-writable", false},
      {"/mine/open", false, TrustFault::othersMayWrite, "/mine/open", false},
      {"/shared", false, TrustFault::othersMayWrite, "/shared", false},
      {"/mine/file", false, TrustFault::wrongKind, "/mine/file", false},
      {"/mine/sub", true, TrustFault::wrongKind, "/mine/sub", false},
      {"/mine/none", true, TrustFault::missing, "/mine/none", false},
      // A file of root's in a folder open to all is still not used.
      {"/shared/file", true, TrustFault::openFolder, "/shared/file", false},
      {"/shared/theirs", false, TrustFault::otherOwner, "/shared/theirs", true},
      {"/shared/theirs/file", true, TrustFault::otherOwner, "/shared/theirs", true},
      {"/shared/their-file", true, TrustFault::otherOwner, "/shared/their-file", true},
      // Their link to a folder of root's: a link above the last entry in a
      // folder open to all counts as its owner's.
      {"/shared/their-link/file", true, TrustFault::otherOwner, "/shared/their-link", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.file ? " as a file" : " as a folder"));
    const std::string path = root + c.path;
    const winapi::TrustedEntry entry = c.file ? winapi::openTrustedFile(path) : winapi::openTrustedFolder(path);
    EXPECT_EQ(entry.refusal().fault, c.fault) << entry.refusal().text();
    EXPECT_EQ(static_cast<bool>(entry), c.fault == TrustFault::none);
    if (c.fault == TrustFault::none) {
      struct stat status {};
      ASSERT_EQ(::stat(path.c_str(), &status), 0);
      EXPECT_EQ(entry.status().st_ino, status.st_ino) << "the entry asked for is the one held";
      continue;
    }
    EXPECT_EQ(entry.refusal().path, root + c.refused);
    if (c.theirs) {
      EXPECT_EQ(entry.refusal().owner, otherUser);
      EXPECT_NE(entry.refusal().text().find("(owner nobody)"), std::string::npos) << entry.refusal().text();
    }
  }
  // /tmp-like folders pass as the parent of folders of root's.
  EXPECT_TRUE(winapi::openTrustedFolder(root + "/shared", FolderUse::ownFolders).openToOthers());
  EXPECT_EQ(winapi::openTrustedFile(root + "/relative/../x").refusal().fault, TrustFault::missing);
  EXPECT_EQ(winapi::openTrustedFile("relative").refusal().fault, TrustFault::notAbsolute);
}

// Files and folders made get the mode the code gives them under any umask;
// nothing is made in a folder open to all but folders.
TEST_F(TrustedPathTest, WhatIsMadeHasTheModeOfTheCode)
{
  for (const mode_t mask : {0000, 0022, 0077}) {
    SCOPED_TRACE(mask);
    const mode_t old = ::umask(mask);
    const std::string tree = root + "/mine/made" + std::to_string(mask);
    std::vector<std::string> made;
    const winapi::TrustedEntry folder = winapi::makeTrustedFolders(tree + "/a/b", 0755, &made);
    ASSERT_TRUE(folder) << folder.refusal().text();
    EXPECT_EQ(made, (std::vector<std::string>{tree, tree + "/a", tree + "/a/b"}));
    for (const std::string& entry : made) EXPECT_EQ(modeOf(entry), 0755u) << entry;
    const winapi::TrustedEntry file = winapi::createTrustedFile(folder, "f", 0644);
    ASSERT_TRUE(file) << file.refusal().text();
    EXPECT_EQ(modeOf(tree + "/a/b/f"), 0644u);
    const winapi::TrustedEntry secret = winapi::openOrCreateTrustedFile(folder, "log", 0600, true);
    ASSERT_TRUE(secret) << secret.refusal().text();
    EXPECT_EQ(modeOf(tree + "/a/b/log"), 0600u);
    std::string name;
    const winapi::TrustedEntry unique = winapi::createUniqueTrustedFile(folder, "probe-", 0600, &name);
    ASSERT_TRUE(unique);
    EXPECT_EQ(name.rfind("probe-", 0), 0u);
    EXPECT_EQ(modeOf(tree + "/a/b/" + name), 0600u);
    ::umask(old);
  }
  const winapi::TrustedEntry shared = winapi::openTrustedFolder(root + "/shared", FolderUse::ownFolders);
  EXPECT_EQ(winapi::createTrustedFile(shared, "new", 0600).refusal().fault, TrustFault::openFolder);
  EXPECT_FALSE(winapi::makeTrustedFolderIn(shared, "theirs", 0700)) << "their folder is not taken over";
  bool made = false;
  EXPECT_TRUE(winapi::makeTrustedFolderIn(shared, "mine", 0700, &made));
  EXPECT_TRUE(made);
  EXPECT_EQ(modeOf(root + "/shared/mine"), 0700u);
}

// A file to write is never one of another user's nor reached through a
// link or a hard link, and is emptied only once it passed.
TEST_F(TrustedPathTest, AFileToWriteIsNeverTakenOver)
{
  const winapi::TrustedEntry mine = winapi::openTrustedFolder(root + "/mine");
  ASSERT_TRUE(mine);
  ASSERT_EQ(::link((root + "/mine/file").c_str(), (root + "/mine/hard").c_str()), 0);
  EXPECT_EQ(winapi::openOrCreateTrustedFile(mine, "link", 0600, true).refusal().fault, TrustFault::link);
  EXPECT_EQ(winapi::openOrCreateTrustedFile(mine, "hard", 0600, true).refusal().fault, TrustFault::link);
  EXPECT_EQ(contentOf(root + "/mine/file"), "root's\n");
  const winapi::TrustedEntry theirs = winapi::openTrustedFolder(root + "/shared/theirs");
  EXPECT_EQ(theirs.refusal().fault, TrustFault::otherOwner);
  ASSERT_TRUE(writeText(root + "/mine/old-log", "old\n", 0666));
  ::chmod((root + "/mine/old-log").c_str(), 0644);
  const winapi::TrustedEntry log = winapi::openOrCreateTrustedFile(mine, "old-log", 0600, true);
  ASSERT_TRUE(log) << log.refusal().text();
  EXPECT_EQ(contentOf(root + "/mine/old-log"), "");
  EXPECT_EQ(modeOf(root + "/mine/old-log"), 0600u);
}

// The folder that passed is the one used, whatever its name names later.
TEST_F(TrustedPathTest, TheDescriptorThatPassedIsTheOneUsed)
{
  const winapi::TrustedEntry sub = winapi::openTrustedFolder(root + "/mine/sub");
  ASSERT_TRUE(sub);
  ASSERT_EQ(::rename((root + "/mine/sub").c_str(), (root + "/mine/moved").c_str()), 0);
  ASSERT_EQ(::symlink((root + "/shared").c_str(), (root + "/mine/sub").c_str()), 0);
  ASSERT_TRUE(winapi::createTrustedFile(sub, "f", 0644));
  EXPECT_EQ(modeOf(root + "/mine/moved/f"), 0644u);
  EXPECT_EQ(modeOf(root + "/shared/f"), 07777u) << "nothing reached through the new link";
  const winapi::TrustedEntry file = winapi::openTrustedFile(root + "/mine/file");
  ASSERT_TRUE(file);
  EXPECT_EQ(contentOf(file.descriptorPath()), "root's\n");
}

}  // namespace
