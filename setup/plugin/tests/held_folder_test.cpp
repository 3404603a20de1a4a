// The folders the installer writes into, held from the page that accepted
// them: what passes, what is refused and in whose name, and the modes of
// the folders made, whatever the umask.
#include "setup/plugin/held_folder.h"
#include "setup/testing/setup_test.h"
#include "testing/other_user.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace quillon::test {
namespace {

using HeldFolderTest = SetupTest;

mode_t modeOf(const QString& file)
{
  struct stat status {};
  return ::lstat(file.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// A missing folder below the test's own, and one in a sticky folder open to
// all: held as their deepest existing folder, then made through it, each
// new folder with the mode asked for under any umask, outermost first.
TEST_F(HeldFolderTest, AMissingFolderIsMadeThroughTheFolderChecked)
{
  QDir().mkpath(path("open"));
  ::chmod(path("open").toLocal8Bit().constData(), 01777);
  for (const mode_t mask : {mode_t(0), mode_t(022), mode_t(077)}) {
    SCOPED_TRACE(mask);
    for (const QString& below : {path("mine"), path("open/mine")}) {
      QDir(below).removeRecursively();
      const QString wanted = below + "/a/b";
      TStpHeldFolder folder;
      ASSERT_TRUE(folder.hold(wanted)) << folder.lastRefusal().text();
      EXPECT_TRUE(folder.holds(wanted + "/"));
      EXPECT_FALSE(folder.isMade());
      EXPECT_FALSE(QFileInfo::exists(below)) << "holding makes nothing";
      std::vector<std::string> made;
      const mode_t old = ::umask(mask);
      const bool ok = folder.make(0750, &made);
      ::umask(old);
      ASSERT_TRUE(ok) << folder.lastRefusal().text();
      EXPECT_TRUE(folder.isMade());
      EXPECT_EQ(made, (std::vector<std::string>{below.toStdString(), (below + "/a").toStdString(),
                                                wanted.toStdString()}));
      for (const QString& each : {below, below + "/a", wanted}) EXPECT_EQ(modeOf(each), 0750u) << each.toStdString();
    }
  }
}

// A folder, or one above it, that someone else could change: refused in
// the user's words naming it, its owner and why. One that is only missing
// its way or no folder is left to the page's own words.
TEST_F(HeldFolderTest, AFolderSomeoneElseCouldChangeIsRefusedByName)
{
  QDir().mkpath(path("shared/inside"));
  ::chmod(path("shared").toLocal8Bit().constData(), 0777);
  QFile file(path("plain"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_TRUE(QFile::link(path("shared"), path("mine-link")));
  const struct {
    const char* name;
    QString wanted;
    QString refused;  // empty: no refusal in the rule's words
  } cases[] = {
      {"open to others", path("shared/inside/new"), "Setup does not use the folder " + path("shared") +
                                                        " (owner root): group or other users may write to it."},
      {"a file in the way", path("plain/new"), ""},
      {"the last entry a link", path("mine-link"), "Setup does not use the folder " + path("mine-link")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TStpHeldFolder folder;
    EXPECT_FALSE(folder.hold(c.wanted));
    if (c.refused.isEmpty()) EXPECT_TRUE(folder.refusalText().isEmpty()) << folder.refusalText().toStdString();
    else EXPECT_TRUE(folder.refusalText().startsWith(c.refused)) << folder.refusalText().toStdString();
    EXPECT_EQ(TStpHeldFolder::refusal(c.wanted), folder.refusalText());
    EXPECT_FALSE(folder.holds(c.wanted));
  }
  if (!canActAsOtherUser()) GTEST_SKIP() << needsRoot;
  // A folder of root's inside another user's: theirs to exchange.
  ::chmod(path("").toLocal8Bit().constData(), 0755);
  QDir().mkpath(path("theirs/roots"));
  ASSERT_EQ(::chown(path("theirs").toLocal8Bit().constData(), otherUser, otherUser), 0);
  TStpHeldFolder folder;
  EXPECT_FALSE(folder.hold(path("theirs/roots")));
  EXPECT_EQ(folder.refusalText(),
            "Setup does not use the folder " + path("theirs") + " (owner nobody): it is owned by another user.");
}

}  // namespace
}  // namespace quillon::test
