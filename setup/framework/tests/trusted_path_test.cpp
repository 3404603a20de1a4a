// The installer's words for a refusal and its check of library folders, on
// real folders with a sub-folder another user (uid 65534) made.
#include "setup/framework/trusted_path.h"
#include "setup/testing/setup_test.h"
#include "testing/other_user.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using quillon::test::SetupTest;

class TrustedPathTextTest : public SetupTest {};

// A library folder passes only when each folder in it does too (Qt loads
// from imageformats/ and its other sub-folders); the refusal names the
// sub-folder, its owner and why, in one line.
TEST_F(TrustedPathTextTest, ALibraryFolderPassesOnlyWithEachFolderInIt)
{
  if (!quillon::test::canActAsOtherUser()) GTEST_SKIP() << quillon::test::needsRoot;
  const QString lib = path("lib");
  ASSERT_TRUE(QDir().mkpath(lib + "/platforms"));
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  ASSERT_EQ(::chmod(lib.toLocal8Bit().constData(), 01777), 0);
  TrustRefusal refusal;
  EXPECT_FALSE(zecIsTrustedLibraryFolder(lib, &refusal)) << "a folder open to all holds anyone's plug-ins";
  EXPECT_EQ(refusal.fault, TrustFault::othersMayWrite);
  ASSERT_EQ(::chmod(lib.toLocal8Bit().constData(), 0755), 0);
  EXPECT_TRUE(zecIsTrustedLibraryFolder(lib, &refusal)) << zecTrustRefusalText(refusal).toStdString();
  ASSERT_EQ(::chmod(lib.toLocal8Bit().constData(), 01777), 0);
  const std::string theirs = zecNativePath(lib + "/imageformats");
  ASSERT_TRUE(quillon::test::asOtherUser([theirs] { return ::mkdir(theirs.c_str(), 0755) == 0; }));
  ASSERT_EQ(::chmod(lib.toLocal8Bit().constData(), 0755), 0);
  EXPECT_FALSE(zecIsTrustedLibraryFolder(lib, &refusal));
  const QString text = zecTrustRefusalText(refusal);
  EXPECT_EQ(text, "Setup does not use the folder " + lib + "/imageformats (owner nobody): it is owned by another user.");
}

// A file read through the rule: its bytes, or the refusal.
TEST_F(TrustedPathTextTest, ATrustedFileIsReadThroughItsDescriptor)
{
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  QFile file(path("setup.xml"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("<setup/>\n");
  file.close();
  QByteArray bytes;
  TrustRefusal refusal;
  ASSERT_TRUE(zecReadTrustedFile(path("setup.xml"), &bytes, &refusal)) << zecTrustRefusalText(refusal).toStdString();
  EXPECT_EQ(bytes, "<setup/>\n");
  ASSERT_TRUE(QFile::link(path("setup.xml"), path("link.xml")));
  EXPECT_FALSE(zecReadTrustedFile(path("link.xml"), &bytes, &refusal));
  const QString text = zecTrustRefusalText(refusal);
  EXPECT_TRUE(text.startsWith("Setup does not use " + path("link.xml") + " (owner ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith("): it is a symbolic link.")) << text.toStdString();
}

// A refusal says which kind of link it found: a symbolic link, or a file
// with further names that writing it would change too.
TEST_F(TrustedPathTextTest, ALinkRefusalSaysWhichLinkItIs)
{
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  QFile file(path("kept.log"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  ASSERT_EQ(::link(path("kept.log").toLocal8Bit().constData(), path("other.log").toLocal8Bit().constData()), 0);
  ASSERT_TRUE(QFile::link(path("kept.log"), path("symbolic.log")));
  const struct Case {
    const char* name;
    const char* reason;
  } cases[] = {
      {"other.log", "it is a file with further hard links (2 names in all)."},
      {"symbolic.log", "it is a symbolic link."},
  };
  for (const Case& c : cases) {
    const TrustedEntry entry = zecOpenTrustedFile(path(c.name), O_WRONLY);
    ASSERT_FALSE(entry) << c.name;
    const QString text = zecTrustRefusalText(entry.refusal());
    EXPECT_TRUE(text.startsWith("Setup does not use " + path(c.name) + " (owner ")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString("): ") + c.reason)) << text.toStdString();
  }
}

}  // namespace
