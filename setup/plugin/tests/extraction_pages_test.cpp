#include "setup/plugin/extraction_path.h"
#include "setup/plugin/mid_dialog.h"
#include "setup/plugin/tests/page_fixture.h"
#include "setup/plugin/tmp_path_page.h"
#include "setup/plugin/unpack_page.h"
#include "setup/testing/tmpfs_mount.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <memory>

namespace {

using namespace quillon::test;

class ExtractionTest : public PageTest {
protected:
  ExtractionTest()
  {
    QDir(path("")).mkpath("t");
    QDir(path("")).mkpath("s");
    QFile(path("t/file")).open(QIODevice::WriteOnly);
    // %TEMP% is missing, %TMP% and %SYSTEMPDRIVE% exist; the other
    // candidates are Windows paths that do not exist here.
    fakeSystem().environment = {{"TEMP", path("missing").toStdString()},
                                {"TMP", path("t").toStdString()},
                                {"SYSTEMPDRIVE", path("s").toStdString()}};
    setFree("t", 500);
    setFree("s", 2000);
  }
  // The volume holding `folder` (of the test's folder) has `kilobytes` free.
  void setFree(const QString& folder, std::uint64_t kilobytes)
  {
    const std::string root = path(folder).toStdString();
    auto& table = fakeSystem().volumeTable;
    std::erase_if(table, [&](const winapi::FakeSystem::Volume& v) { return v.root == root; });
    table.push_back({root, {{kilobytes * 1024, 1ULL << 40, kilobytes * 1024}}, false, 0});
  }
};

TEST_F(ExtractionTest, TheLocationIsTheFirstCandidateWithRoomOrThePreferredOne)
{
  struct Case {
    const char* name;
    QString preferred;
    int minKB;
    QString found;
  };
  const Case cases[] = {
      {"no requirement", "", 0, path("t")},
      {"preferred", path("s"), 0, path("s")},
      {"preferred in other letter case", path("S"), 0, path("S")},
      {"room on the second only", "", 1000, path("s")},
      {"room nowhere", "", 5000, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(stpFindLocation(c.preferred, c.minKB), c.found);
  }
  EXPECT_EQ(QDir(path("t")).entryList(QDir::Files), QStringList{"file"}) << "the probe file is removed";
}

TEST_F(ExtractionTest, PathStates)
{
  struct Case {
    const char* name;
    QString path;
    int minKB;
    int state;
    int freeKB;
  };
  const Case cases[] = {
      {"existing", path("t"), 100, 0, 500},
      {"trailing separator", path("t") + "/", 100, 0, 500},
      {"new sub-directories", path("s/new/dir"), 100, 0, 2000},
      {"short volume", path("t/new"), 501, 5, 500},
      {"below a file", path("t/file/sub"), 0, 1, 0},
      {"a file", path("t/file"), 0, 1, 0},
      {"a file, trailing separator", path("t/file") + "/", 0, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int freeKB = -1;
    EXPECT_EQ(stpPathState(c.path, c.minKB, freeKB), c.state);
    EXPECT_EQ(freeKB, c.freeKB);
  }
}

// An existing folder the user may not write to does not hold the unpacked
// files, though the folder above it is writable: for root a read-only file
// system, for anyone else a folder without write permission.
TEST_F(ExtractionTest, AFolderTheUserCannotWriteIsNoPlace)
{
  const QString locked = path("t/locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  std::unique_ptr<TmpfsMount> mount;
  if (::geteuid() == 0) {
    mount = std::make_unique<TmpfsMount>(locked, MS_RDONLY, "size=64k");
    if (!mount->mounted()) GTEST_SKIP() << "root, and no read-only file system can be mounted here";
  } else {
    ASSERT_EQ(::chmod(qPrintable(locked), 0555), 0);
  }
  int freeKB = -1;
  EXPECT_EQ(stpPathState(locked, 0, freeKB), 1);
  EXPECT_EQ(freeKB, 0);
  EXPECT_EQ(stpPathState(locked + "/new", 0, freeKB), 1) << "nothing can be made inside it either";
  mount.reset();
  ::chmod(qPrintable(locked), 0755);
}

TEST_F(ExtractionTest, ProductInformationRows)
{
  struct Case {
    const char* name;
    QString text;
    QStringList rows;
  };
  const Case cases[] = {
      {"one row", "Version: 1.0\n", {"Version= 1.0"}},
      {"colons in the value", "Url: a::b", {"Url= a:b"}},
      {"no colon", "just text\n\n:\n", {}},
      {"several", "A:1\r\nB:2:3\n", {"A=1\r", "B=2:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList rows;
    for (const auto& [name, value] : stpMidRows(c.text)) rows << name + "=" + value;
    EXPECT_EQ(rows, c.rows);
  }
  QFile(path("mid.txt")).open(QIODevice::WriteOnly);
  EXPECT_EQ(stpReadMidFile(path("mid.txt")), "");
  EXPECT_EQ(stpReadMidFile(path("missing.txt")), "");
}

class TmpPathPageTest : public ExtractionTest {
protected:
  TStpTmpPathPage* addPage()
  {
    auto* page = new TStpTmpPathPage(action);
    action->insertPage(page);
    action->insertPage(new StubPage(action, "StpAgreementPage"));
    return page;
  }
  bool nextEnabled() const { return !next_->isEmpty() && next_->last().first().toBool(); }
  void startPage()
  {
    next_ = std::make_unique<QSignalSpy>(&widget(), &TZecPluginWidget::enableNext);
    startTask();
  }
  std::unique_ptr<QSignalSpy> next_;
};

TEST_F(TmpPathPageTest, ShownWhenTheSetupAsksForAPathOrInDebugMode)
{
  struct Case {
    const char* name;
    QByteArray setup;
    int debug;
    const char* page;
    QString tmpPath;
  };
  const Case cases[] = {
      {"nothing asked", "<setup/>", 0, "StpAgreementPage", path("t")},
      {"debug", "<setup/>", 100, "StpTmpPathPage", path("t")},
      {"a payload path", "<setup><payload><path>inst</path></payload></setup>", 0, "StpTmpPathPage",
       path("t/inst")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    load(c.setup);
    zecSetSymbolInt("DEBUG", c.debug);
    addPage();
    startPage();
    ASSERT_NE(shownPage(), nullptr);
    EXPECT_EQ(shownPage()->objectName(), c.page);
    EXPECT_EQ(zecSymbol("tmp_path"), c.tmpPath);
  }
}

TEST_F(TmpPathPageTest, TypedPathsAreCheckedAndTheKeepBoxIsStored)
{
  load("<setup><product>Studio</product><payload><path>inst</path></payload></setup>");
  zecSetSymbolInt("min_free_space", 1000);
  TStpTmpPathPage* page = addPage();
  startPage();
  ASSERT_EQ(shownPage(), page);
  EXPECT_EQ(page->pathLine()->text(), path("s/inst")) << "the first candidate with room";
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(page->messageLabel()->text(),
            "The path you have entered is writable and contains enough space to install Studio.");

  page->pathLine()->setText(path("t/new"));
  EXPECT_FALSE(nextEnabled());
  EXPECT_EQ(page->messageLabel()->text(),
            "The path you have entered is on a filesystem which does not have enough free space for setup to unpack "
            "the files required to install Studio. The filesystem has 500 free kilobytes but 1000 are required.");

  // A file, or a path below one, cannot be the extraction folder.
  for (const QString& typed : {path("t/file"), path("t/file/sub")}) {
    page->pathLine()->setText(typed);
    EXPECT_FALSE(nextEnabled()) << typed.toStdString();
    EXPECT_EQ(page->messageLabel()->text(), "The path you have entered is incomplete or cannot be created.");
  }

  dialogs().files = {path("s")};
  page->frame()->findChild<QPushButton*>("pbBrowse")->click();
  EXPECT_EQ(page->pathLine()->text(), path("s"));
  EXPECT_TRUE(nextEnabled());
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].mode, DialogHooks::Directory);

  page->keepFiles()->setChecked(true);
  widget().next();
  EXPECT_EQ(action->symbolInt("tmp_remove_files"), 1);
  EXPECT_EQ(zecSymbol("tmp_path"), path("s"));
}

TEST_F(TmpPathPageTest, TheProductInformationComesFromThePayload)
{
  std::unique_ptr<TPayload> payload =
      makePayload({{"config", "setup.xml", "<setup><payload><midfile>mid.txt</midfile></payload></setup>"},
                   {"midfile", "mid.txt", "Version: 1.0\nUrl: a::b\nno colon\n"}});
  action->setSymbolObject("__payload__", payload.get());
  TStpTmpPathPage* page = addPage();
  startPage();
  ASSERT_EQ(shownPage(), page);
  EXPECT_EQ(page->midText(), "Version: 1.0\nUrl: a::b\nno colon\n");
  EXPECT_FALSE(QFileInfo::exists(path("t/setup.xml"))) << "the files read are removed again";
  EXPECT_FALSE(QFileInfo::exists(path("t/mid.txt")));

  int rows = -1;
  dialogs().dialogs.push_back([&](QDialog* dialog) {
    rows = static_cast<TStpMidDialog*>(dialog)->rowCount();
    return int(QDialog::Accepted);
  });
  page->frame()->findChild<QPushButton*>("lblProductInfo")->click();
  EXPECT_EQ(rows, 2);
  action->setSymbolObject("__payload__", nullptr);
}

class UnpackPageTest : public PageTest {
protected:
  TStpUnpackPage* addPage()
  {
    auto* page = new TStpUnpackPage(action);
    action->insertPage(page);
    action->insertPage(new StubPage(action, "StpComponentPage"));
    return page;
  }
};

TEST_F(UnpackPageTest, UnpacksAndLoadsTheSetupFileOrStaysWithTheError)
{
  struct Case {
    const char* name;
    std::vector<PayloadFile> files;
    const char* into;
    bool goesOn;
  };
  const Case cases[] = {
      {"unpacked", {{"setup.xml", "", "<setup><component><handler>test</handler></component></setup>"}}, "out", true},
      {"cannot unpack", {{"setup.xml", "", "<setup/>"}}, "blocked/out", false},
      {"no setup file", {{"readme", "", "r"}}, "out", false},
  };
  QFile(path("blocked")).open(QIODevice::WriteOnly);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    delete setup;
    setup = new TStpManager(plugin, path(""));
    plugin->setSymbolQObject("SetupManager", setup);
    TStpUnpackPage* page = addPage();
    QDir(path("out")).removeRecursively();
    QDir(path("")).mkpath("out");
    std::unique_ptr<TPayload> payload = makePayload(c.files);
    action->setSymbolObject("__payload__", payload.get());
    zecSetSymbol("tmp_path", path(c.into));
    QSignalSpy ended(plugins.get(), &TZecPluginManager::progEnd);
    QSignalSpy next(&widget(), &TZecPluginWidget::enableNext);
    QSignalSpy back(&widget(), &TZecPluginWidget::enableBack);
    startTask();
    ASSERT_EQ(shownPage(), page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }));
    QCoreApplication::processEvents();
    if (c.goesOn) {
      EXPECT_EQ(shownPage()->objectName(), "StpComponentPage");
      EXPECT_TRUE(setup->isConfigured());
      EXPECT_EQ(setup->handlerCount(), 1);
      EXPECT_EQ(setup->rootPath(), path("out"));
    } else {
      EXPECT_EQ(shownPage(), page) << "the error stays on screen";
      EXPECT_TRUE(page->heading()->text().startsWith("There was an error unpacking the setup files to " + path(c.into)));
      ASSERT_FALSE(next.isEmpty());
      EXPECT_FALSE(next.last().first().toBool());
      ASSERT_FALSE(back.isEmpty());
      EXPECT_TRUE(back.last().first().toBool());
    }
    action->setSymbolObject("__payload__", nullptr);
  }
}

// Unpacking lets the window answer between two files: Next and Back stay
// off all along, and a Cancel made while it works stops it before the next
// file, takes back what was unpacked and ends the wizard; no later page is
// shown.
TEST_F(UnpackPageTest, TheWindowAnswersWhileItWorksAndCancelStopsBetweenFiles)
{
  TStpUnpackPage* page = addPage();
  std::vector<PayloadFile> files;
  for (int i = 0; i < 6; ++i) files.push_back({QString("file%1").arg(i), "", QByteArray(1000, char('a' + i))});
  std::unique_ptr<TPayload> payload = makePayload(files);
  action->setSymbolObject("__payload__", payload.get());
  zecSetSymbol("tmp_path", path("out"));
  // As a user would: Cancel pressed once the first file is being written.
  static TStpUnpackPage* cancelling;
  static int unpackedWhenCancelled;
  static QString out;
  cancelling = page;
  unpackedWhenCancelled = -1;
  out = path("out");
  payload->setLogCallback([](void*, int, const char* format, std::va_list) {
    if (std::strncmp(format, "payload unpacking file", 22) != 0 || unpackedWhenCancelled >= 0) return;
    unpackedWhenCancelled = 0;
    QTimer::singleShot(0, [] {
      unpackedWhenCancelled = int(QDir(out).entryList(QDir::Files).size());
      cancelling->cancel();
    });
  });
  QSignalSpy next(&widget(), &TZecPluginWidget::enableNext);
  QSignalSpy back(&widget(), &TZecPluginWidget::enableBack);
  QSignalSpy shutdown(plugins.get(), &TZecPluginManager::shutdown);
  startTask();
  ASSERT_EQ(shownPage(), page);
  ASSERT_FALSE(next.isEmpty());
  EXPECT_FALSE(next.last().first().toBool()) << "Next off from the start";
  ASSERT_FALSE(back.isEmpty());
  EXPECT_FALSE(back.last().first().toBool()) << "Back off from the start";
  next.clear();
  back.clear();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shutdown.isEmpty(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(shownPage(), page) << "no later page";
  EXPECT_GE(unpackedWhenCancelled, 1);
  EXPECT_LT(unpackedWhenCancelled, 6) << "cancelled between files, not after the last";
  EXPECT_TRUE(QDir(path("out")).entryList(QDir::Files).isEmpty()) << "what was unpacked is taken back";
  EXPECT_FALSE(page->isFailed()) << "cancelled, not failed";
  EXPECT_FALSE(page->isUnpacking());
  for (const QList<QVariant>& enabled : next) EXPECT_FALSE(enabled.first().toBool());
  for (const QList<QVariant>& enabled : back) EXPECT_FALSE(enabled.first().toBool());
  action->setSymbolObject("__payload__", nullptr);
}

TEST(MidDialogTest, RowsAndCopy)
{
  TStpMidDialog dialog("Version: 1.0\nUrl: a::b\nno colon\n");
  EXPECT_EQ(dialog.rowCount(), 2);
}

}  // namespace
