#include "setup/framework/reg_key.h"
#include "setup/testing/debug_capture.h"
#include "setup/testing/setup_test.h"

#include "platform/winapi/system.h"

namespace {

using quillon::test::DebugCapture;
using quillon::test::SetupTest;
namespace reg = winapi::reg;

class RegKeyTest : public SetupTest {
protected:
  // Whether root\path exists in the fake registry.
  static bool exists(HKEY root, const QString& path)
  {
    TRegKey key(root, path, reg::read);
    return key.open() == reg::success;
  }
  // The sub-key names of root\path, in enumeration order.
  static QStringList subKeys(HKEY root, const QString& path)
  {
    TRegKey key(root, path, reg::read);
    QStringList names;
    if (key.open() != reg::success) return names;
    QString name;
    for (int i = 0; key.enumKey(i, name) == reg::success; ++i) names << name;
    return names;
  }
};

TEST_F(RegKeyTest, OpensOnceUnlessForced)
{
  TRegKey seed(reg::currentUser, "Software\\Maker");
  ASSERT_EQ(seed.create(), reg::success);

  TRegKey key(reg::currentUser, "software\\maker", reg::read);
  ASSERT_EQ(key.open(), reg::success);
  const HKEY first = key.handle();
  EXPECT_EQ(key.open(), reg::success);
  EXPECT_EQ(key.handle(), first);
  EXPECT_EQ(key.open(true), reg::success);
  EXPECT_NE(key.handle(), first);
  EXPECT_EQ(winapi::system().regCloseKey(first), reg::invalidHandle);  // the old handle was closed

  TRegKey missing(reg::currentUser, "Software\\Nobody");
  EXPECT_EQ(missing.open(), reg::fileNotFound);
  EXPECT_FALSE(missing.isOpen());
  EXPECT_EQ(missing.handle(), reg::noKey);
}

TEST_F(RegKeyTest, CreatePathMakesEachComponentBelowThePrevious)
{
  struct Case {
    QString path;
    QStringList belowBase;    // keys expected under Base, depth first
  };
  const QList<Case> cases{
      {"X\\Y\\Z", {"X", "X\\Y", "X\\Y\\Z"}},
      {"X\\\\Y", {"X", "X\\Y"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    TRegKey base(reg::currentUser, "Base");
    ASSERT_EQ(base.create(), reg::success);
    TRegKey out;
    EXPECT_EQ(base.createPath(c.path, out), reg::success) << c.path.toStdString();
    EXPECT_FALSE(out.isOpen());
    QStringList found;
    QStringList pending{""};
    while (!pending.isEmpty()) {
      const QString at = pending.takeFirst();
      for (const QString& name : subKeys(reg::currentUser, at.isEmpty() ? "Base" : "Base\\" + at))
        found << (at.isEmpty() ? name : at + "\\" + name), pending << found.back();
    }
    EXPECT_EQ(found, c.belowBase) << c.path.toStdString();
    // The counts base cached when it opened do not see the new keys, so a
    // freshly opened key deletes the tree.
    TRegKey whole(reg::currentUser, "Base");
    ASSERT_EQ(whole.open(), reg::success);
    EXPECT_EQ(whole.deleteKey(), reg::success);
    EXPECT_FALSE(exists(reg::currentUser, "Base"));
  }
}

TEST_F(RegKeyTest, DeleteKeyRemovesTheTreeButNeverAPredefinedRoot)
{
  for (const char* path : {"Software\\Old\\A\\B", "Software\\Old\\C", "Software\\Kept"}) {
    TRegKey key(reg::localMachine, path);
    ASSERT_EQ(key.create(), reg::success);
    ASSERT_EQ(key.setDword("v", 1), reg::success);
  }
  TRegKey old(reg::localMachine, "Software\\Old");
  ASSERT_EQ(old.open(), reg::success);
  EXPECT_EQ(old.deleteKey(), reg::success);
  EXPECT_FALSE(old.isOpen());
  EXPECT_EQ(subKeys(reg::localMachine, "Software"), QStringList{"Kept"});

  TRegKey root(reg::localMachine, "");
  ASSERT_EQ(root.open(), reg::success);
  EXPECT_EQ(root.deleteKey(), reg::success);
  EXPECT_TRUE(exists(reg::localMachine, "Software\\Kept"));

  TRegKey software(reg::localMachine, "Software");
  ASSERT_EQ(software.open(), reg::success);
  EXPECT_FALSE(software.deleteSubKey(""));
  EXPECT_TRUE(software.deleteSubKey("kept"));
  EXPECT_FALSE(exists(reg::localMachine, "Software\\Kept"));
}

TEST_F(RegKeyTest, StringValuesFitTheCallersRoomOrLeaveTheOutputUnchanged)
{
  TRegKey key(reg::currentUser, "Software\\Values");
  ASSERT_EQ(key.create(), reg::success);
  ASSERT_EQ(key.setValue("fits", QString(259, 'a')), reg::success);
  ASSERT_EQ(key.setValue("long", QString(260, 'b')), reg::success);
  ASSERT_EQ(key.setValue("abc", "abc"), reg::success);

  QString out = "before";
  EXPECT_EQ(key.queryValue("fits", out, 260), reg::success);
  EXPECT_EQ(out, QString(259, 'a'));
  out = "before";
  EXPECT_EQ(key.queryValue("long", out, 260), 234);
  EXPECT_EQ(out, "before");
  EXPECT_EQ(key.queryValue("missing", out, 260), reg::fileNotFound);
  EXPECT_EQ(out, "before");

  std::uint32_t type = 0, size = 0;
  ASSERT_EQ(winapi::system().regQueryValue(key.handle(), u"abc", &type, nullptr, &size), reg::success);
  EXPECT_EQ(type, reg::typeString);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(key.maxValueDataLength(), 261 * 2);
  EXPECT_EQ(key.maxValueNameLength(), 4);

  ASSERT_EQ(key.setDword("word", 0x01020304u), reg::success);
  unsigned word = 0;
  EXPECT_EQ(key.queryDword("word", &word), reg::success);
  EXPECT_EQ(word, 0x01020304u);
  const char bytes[] = {1, 2, 3};
  ASSERT_EQ(key.setBinary("bytes", bytes, 3), reg::success);
  char two[2] = {};
  EXPECT_EQ(key.queryData("bytes", two, 2), reg::moreData);

  QString name;
  unsigned kind = 0;
  EXPECT_EQ(key.enumValue(3, name, &kind), reg::success);
  EXPECT_EQ(name, "word");
  EXPECT_EQ(kind, reg::typeDword);
  EXPECT_EQ(key.deleteValues(), reg::success);
  EXPECT_EQ(key.enumValue(0, name, &kind), reg::noMoreItems);
  EXPECT_EQ(name, "word");
}

TEST_F(RegKeyTest, CountsAreReadOnOpenAndForgottenByAssignment)
{
  TRegKey seed(reg::currentUser, "Software\\Counted");
  ASSERT_EQ(seed.create(), reg::success);
  seed.setValue("a", "1");
  TRegKey child;
  ASSERT_EQ(seed.createSubKey("Child", child), reg::success);
  EXPECT_EQ(child.root(), seed.handle());
  EXPECT_EQ(child.path(), "Child");

  TRegKey key(reg::currentUser, "Software\\Counted", reg::read);
  ASSERT_EQ(key.open(), reg::success);
  EXPECT_EQ(key.valueCount(), 1);
  EXPECT_EQ(key.subKeyCount(), 1);

  TRegKey copy;
  copy = key;
  EXPECT_EQ(copy.root(), reg::currentUser);
  EXPECT_EQ(copy.path(), "Software\\Counted");
  EXPECT_FALSE(copy.isOpen());
  ASSERT_EQ(copy.open(), reg::success);
  EXPECT_EQ(copy.setValue("b", "2"), reg::accessDenied);  // the read-only mask came along
}

TEST_F(RegKeyTest, CallsOnAClosedKeyWarnAndGoOn)
{
  DebugCapture capture;
  DebugCapture::lines().clear();
  TRegKey closed(reg::currentUser, "Software");
  QString out = "same";
  EXPECT_EQ(closed.queryValue("x", out), reg::invalidHandle);
  EXPECT_EQ(out, "same");
  EXPECT_EQ(closed.valueCount(), -1);
  ASSERT_EQ(DebugCapture::lines().size(), 2);
  EXPECT_TRUE(DebugCapture::lines()[0].startsWith("ASSERT: \"fhKey\" in libraries/io/zecregkey ("))
      << DebugCapture::lines()[0].toStdString();
}

}  // namespace
