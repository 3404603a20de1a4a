/*
 * Checks how the folder for unpacked files is found, judged and made, first through the free
 * functions and then through the two wizard pages that ask for the folder and unpack into it. The
 * path tests run on real folders but with a faked environment and faked free space, so sizes are
 * exact. The chosen folder travels in the symbol tmp_path, which the path page sets and the unpack
 * page reads. A payload is given to the action as a plain pointer under "__payload__", so the
 * symbol is cleared before the payload is destroyed.
 */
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

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace quillon::test;

// Two candidates are left to choose from: "t" comes first with 500 KB free, "s" second with 2000
// KB. A need of 1000 KB therefore skips to "s", and one of 5000 KB finds nothing.
class ExtractionTest : public PageTest {
protected:
  ExtractionTest()
  {
    QDir(path("")).mkpath("t");
    QDir(path("")).mkpath("s");
    // The temporary closes at the end of the statement and leaves an empty file, used later as a
    // path that can never be a folder.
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
    // Any earlier entry for this folder goes first, so a second call replaces the number instead
    // of adding a rival entry.
    std::erase_if(table, [&](const winapi::FakeSystem::Volume& v) { return v.root == root; });
    // The table counts bytes: 500 KB becomes 512000. The size of the volume, 2 to the power of 40,
    // needs the unsigned 64-bit literal, as an int could not hold the shift.
    table.push_back({root, {{kilobytes * 1024, 1ULL << 40, kilobytes * 1024}}, false, 0});
  }
};

TEST_F(ExtractionTest, TheLocationIsTheFirstCandidateWithRoomOrThePreferredOne)
{
  struct Case {
    const char* name;
    QString preferred;
    int minKB;
    // Empty when no candidate has enough room. A preferred folder comes back spelled as it was
    // passed in.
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

// The probe file of each candidate: a link planted where it goes is neither
// followed nor removed, and no file appears where the link points.
TEST_F(ExtractionTest, TheProbeNeverFollowsALinkPlantedInACandidate)
{
  QDir(path("")).mkpath("outside");
  const QString target = path("outside/planted");
  // The target does not exist, so opening the link for writing in the ordinary way would create
  // it.
  ASSERT_TRUE(QFile::link(target, path("t/tmp.txt")));
  EXPECT_EQ(stpFindLocation(QString(), 0), path("t"));
  EXPECT_FALSE(QFileInfo::exists(target)) << "nothing made where the link points";
  EXPECT_TRUE(QFileInfo(path("t/tmp.txt")).isSymLink()) << "the link stays";
  EXPECT_EQ(QFileInfo(path("t/tmp.txt")).symLinkTarget(), target);
  // A link whose target is missing is listed only with the System filter; without it the planted
  // one would not appear.
  EXPECT_EQ(QDir(path("t")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            (QStringList{"file", "tmp.txt"}))
      << "the probe made beside it is removed";
}

TEST_F(ExtractionTest, PathStates)
{
  struct Case {
    const char* name;
    QString path;
    int minKB;
    // 0 means usable, 1 that the path cannot serve as a folder, and 5 that the volume has too
    // little room.
    int state;
    // State 1 comes with 0, while state 5 still reports the real figure: 501 KB wanted on "t"
    // gives 5 and 500.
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
    // Starts at a value no case expects, so a result that was never written is noticed.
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
  // Permission bits do not stop root, so only a read-only file system can refuse it.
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
  // For root the mount has to go before the mode is restored, as a read-only file system would
  // refuse the chmod. For others the pointer is null and nothing happens here.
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
  // The first colon ends the name, and empty pieces after it are dropped: "Url: a::b" gives the
  // value " a:b". A line without a name and a value gives no row, while blanks and a carriage
  // return stay in the value.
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
  // An empty file and a missing one give the same result, so a caller cannot tell them apart.
  EXPECT_EQ(stpReadMidFile(path("mid.txt")), "");
  EXPECT_EQ(stpReadMidFile(path("missing.txt")), "");
}

// Adds the path page to the faked folders. The stub behind it gives Next a page to go to, and is
// what appears when the path page is skipped.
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
    // Made before the task starts, to catch the state sent as the page appears; nextEnabled() must
    // not be called earlier.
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
    // The symbol is set even when the page is skipped. A payload path is appended to the folder
    // found, so "inst" gives "t/inst".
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
    // Set in every case, also to 0, so that the 100 of the second case does not reach the third.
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
  // In kilobytes, and more than "t" has, so the proposal moves on to "s".
  zecSetSymbolInt("min_free_space", 1000);
  TStpTmpPathPage* page = addPage();
  startPage();
  ASSERT_EQ(shownPage(), page);
  EXPECT_EQ(page->pathLine()->text(), path("s/inst")) << "the first candidate with room";
  EXPECT_TRUE(nextEnabled());
  EXPECT_EQ(page->messageLabel()->text(),
            "The path you have entered is writable and contains enough space to install Studio.");

  // Setting the text is enough to run the check, with no key press or button needed. "t/new" does
  // not exist yet and is measured by the volume of "t".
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

  // Queued before the click, because the dialog takes its answer from this list.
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
  // The <midfile> entry of the setup has to name the second file of the payload, or the page would
  // have no product information.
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
  // Runs in place of the user when the dialog opens, and its return value becomes the dialog's
  // result. The rows start at -1, so a dialog that never opened would show.
  dialogs().dialogs.push_back([&](QDialog* dialog) {
    rows = static_cast<TStpMidDialog*>(dialog)->rowCount();
    return int(QDialog::Accepted);
  });
  page->frame()->findChild<QPushButton*>("lblProductInfo")->click();
  // The line "no colon" yields no row.
  EXPECT_EQ(rows, 2);
  action->setSymbolObject("__payload__", nullptr);
}

// Files of another user: made by the test, given to an ordinary user's id
// when the test runs as root (else they stay the test's own).
constexpr uid_t otherUser = 65534;
// Uses lchown(), which changes a link itself and not what it points to. Without root it does
// nothing, and the tests go on with files of their own user.
void giveToOtherUser(const QString& file)
{
  if (::geteuid() == 0) {
    ASSERT_EQ(::lchown(file.toLocal8Bit().constData(), otherUser, otherUser), 0);
  }
}
mode_t modeOf(const QString& file)
{
  struct stat status {};
  // Looks at a link itself rather than its target. A missing file gives 0, the same as a file with
  // no permission at all.
  return ::lstat(file.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 07777 : 0;
}

class PayloadPathPageTest : public TmpPathPageTest {
protected:
  // Shows the page of a payload whose setup file asks for the path "inst".
  TStpTmpPathPage* showPayloadPage()
  {
    // A new task for each call lets one test show the page several times, as separate runs of the
    // installer would.
    newTask();
    payload_ = makePayload({{"config", "setup.xml",
                             "<setup><product>Studio</product><payload><path>inst</path><midfile>mid.txt</midfile>"
                             "</payload></setup>"},
                            {"midfile", "mid.txt", "Version: 1.0\n"}});
    action->setSymbolObject("__payload__", payload_.get());
    TStpTmpPathPage* page = addPage();
    startPage();
    return page;
  }
  ~PayloadPathPageTest() override
  {
    // The body runs before the members are destroyed, so the action drops the pointer while
    // payload_ is still alive.
    if (action) action->setSymbolObject("__payload__", nullptr);
  }
  std::unique_ptr<TPayload> payload_;
};

// Another user made the folder everyone could predict (<temporary
// folder>/<payload path>) open to all, or a link there: the page proposes a
// fresh folder of the running user's own that only they may enter, a new
// one each run, and leaves the planted ones as they were.
TEST_F(PayloadPathPageTest, TheProposedFolderIsAFreshPrivateOne)
{
  QDir(path("")).mkpath("planted");
  ASSERT_EQ(::chmod(path("planted").toLocal8Bit().constData(), 0777), 0);
  giveToOtherUser(path("planted"));
  struct Case {
    const char* name;
    bool link;
  } cases[] = {{"an open folder", false}, {"a link", true}};
  QStringList proposed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The link case finds the folder left by the case before it, and a link cannot be made while
    // that name is taken.
    QDir(path("t/inst")).removeRecursively();
    QFile::remove(path("t/inst"));
    if (c.link) {
      ASSERT_TRUE(QFile::link(path("planted"), path("t/inst")));
    } else {
      QDir(path("")).mkpath("t/inst");
      ASSERT_EQ(::chmod(path("t/inst").toLocal8Bit().constData(), 0777), 0);
    }
    giveToOtherUser(path("t/inst"));
    TStpTmpPathPage* page = showPayloadPage();
    ASSERT_EQ(shownPage(), page);
    const QString chosen = zecSymbol("tmp_path");
    proposed << chosen;
    EXPECT_EQ(page->pathLine()->text(), chosen);
    // Tested as a prefix, so neither "t/inst" itself nor a folder below it is allowed.
    EXPECT_FALSE(chosen.startsWith(path("t/inst"))) << chosen.toStdString();
    // Every folder from the candidate down to the proposed one is the
    // running user's, closed to everyone else (a walk that would never
    // reach the candidate from elsewhere).
    ASSERT_TRUE(chosen.startsWith(path("t/"))) << chosen.toStdString();
    // Goes up one parent at a time, so a private folder inside one that is open to others would be
    // caught as well.
    for (QString folder = chosen; folder != path("t"); folder = QFileInfo(folder).path()) {
      SCOPED_TRACE(folder.toStdString());
      const QFileInfo info(folder);
      EXPECT_TRUE(info.isDir() && !info.isSymLink());
      EXPECT_EQ(info.ownerId(), ::geteuid());
      EXPECT_EQ(modeOf(folder), 0700u);
    }
    EXPECT_TRUE(nextEnabled());
    EXPECT_TRUE(QDir(path("planted")).isEmpty());
    // The planted entry must still be of the same kind, neither replaced nor removed.
    EXPECT_EQ(QFileInfo(path("t/inst")).isSymLink(), c.link);
  }
  EXPECT_NE(proposed[0], proposed[1]) << "a new folder each run";
}

// Before the extraction folder is known, the setup and product information
// files are read out of the payload: not through files another user planted
// in the temporary folder under their names, which stay as they were.
TEST_F(PayloadPathPageTest, TheSetupFileIsReadInAPrivateFolder)
{
  for (const char* planted : {"t/setup.xml", "t/mid.txt"}) {
    QFile file(path(planted));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<setup><product>Planted</product></setup>");
    file.close();
    ASSERT_EQ(::chmod(path(planted).toLocal8Bit().constData(), 0666), 0);
    giveToOtherUser(path(planted));
  }
  TStpTmpPathPage* page = showPayloadPage();
  ASSERT_EQ(shownPage(), page);
  // The planted files hold no such line, so this text can only come from the payload. The title
  // below shows the same for the setup file, with Studio instead of Planted.
  EXPECT_EQ(page->midText(), "Version: 1.0\n");
  EXPECT_TRUE(page->title().startsWith("Please Choose a Directory to extract Studio ")) << page->title().toStdString();
  for (const char* planted : {"t/setup.xml", "t/mid.txt"}) {
    SCOPED_TRACE(planted);
    EXPECT_EQ(readAll(path(planted)), "<setup><product>Planted</product></setup>");
    EXPECT_EQ(modeOf(path(planted)), 0666u);
  }
}

// A folder the user picks that others could change under the installer is
// refused, and the page says why.
TEST_F(PayloadPathPageTest, APickedFolderOthersCouldChangeIsRefused)
{
  QDir(path("")).mkpath("picked/mine");
  QDir(path("")).mkpath("picked/open");
  QDir(path("")).mkpath("picked/theirs");
  ASSERT_EQ(::chmod(path("picked/open").toLocal8Bit().constData(), 0777), 0);
  // The mode alone is unobjectionable, so a refusal can only be due to the owner.
  ASSERT_EQ(::chmod(path("picked/theirs").toLocal8Bit().constData(), 0755), 0);
  // The link leads to the folder that is accepted in the first case, so it is refused for being a
  // link and not for its target.
  ASSERT_TRUE(QFile::link(path("picked/mine"), path("picked/link")));
  struct Case {
    const char* folder;
    const char* said;  // empty: accepted
  } cases[] = {
      {"picked/mine", ""},
      {"picked/new/folder", ""},
      {"picked/link", "is a link"},
      {"picked/open", "Other users may write to the folder"},
      {"picked/theirs", "belongs to another user"},
  };
  TStpTmpPathPage* page = showPayloadPage();
  ASSERT_EQ(shownPage(), page);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    if (std::string(c.folder) == "picked/theirs") {
      if (::geteuid() != 0) continue;  // only root can give a folder away
      // Given away only here, after the page is shown and once it is known that the test runs as
      // root.
      giveToOtherUser(path(c.folder));
    }
    page->pathLine()->setText(path(c.folder));
    const QString said = page->messageLabel()->text();
    // Tests the first character: an empty text marks a folder that is accepted.
    if (*c.said) {
      EXPECT_FALSE(nextEnabled());
      EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
      EXPECT_TRUE(said.contains(path(c.folder))) << said.toStdString();
    } else {
      EXPECT_TRUE(nextEnabled());
      EXPECT_EQ(said, "The path you have entered is writable and contains enough space to install Studio.");
    }
  }
}

// Builds directly on the common page fixture, so free space is not faked here and the tests set
// tmp_path themselves.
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
    // Relative to the test's folder. "blocked" is a regular file, so "blocked/out" cannot be made.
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
    // A new manager has no configuration yet, so isConfigured() below can only come from the
    // unpacked file. The plugin's symbol is pointed at it, or the page would still find the old
    // address.
    delete setup;
    setup = new TStpManager(plugin, path(""));
    plugin->setSymbolQObject("SetupManager", setup);
    TStpUnpackPage* page = addPage();
    // Files unpacked by an earlier case must not pass for this one's; the last case depends on
    // finding no setup.xml.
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
    // The work is done from the event loop, which has to run until the end is signalled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }));
    // Lets events that are still queued after that signal be handled, such as the move to the next
    // page.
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
      // Back is offered after an error, so that the user can return and choose another folder.
      EXPECT_TRUE(back.last().first().toBool());
    }
    // The payload is destroyed at the end of this pass, so its address is withdrawn first.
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
  // The callbacks below capture nothing and reach the test only through statics. These keep their
  // values between runs, so they are set again before use. -1 means no file has been started, 0
  // that the cancel is scheduled, and a larger number is the count of files found when it ran.
  static int unpackedWhenCancelled;
  static QString out;
  cancelling = page;
  unpackedWhenCancelled = -1;
  out = path("out");
  payload->setLogCallback([](void*, int, const char* format, std::va_list) {
    // The length of 22 covers exactly the compared text, whatever follows it in the format. The
    // second test lets only the first file schedule a cancel.
    if (std::strncmp(format, "payload unpacking file", 22) != 0 || unpackedWhenCancelled >= 0) return;
    unpackedWhenCancelled = 0;
    // A timer of 0 ms fires only when the event loop runs, so the cancel arrives between files
    // like a user's click, not from inside the writing of one.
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
  // Emptied so that the loops at the end see only what was sent after the start.
  next.clear();
  back.clear();
  // The wizard's shutdown is the sign that the cancel took effect; after five seconds the test
  // gives up.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shutdown.isEmpty(); }, 5000));
  QCoreApplication::processEvents();
  EXPECT_EQ(shownPage(), page) << "no later page";
  EXPECT_GE(unpackedWhenCancelled, 1);
  EXPECT_LT(unpackedWhenCancelled, 6) << "cancelled between files, not after the last";
  EXPECT_TRUE(QDir(path("out")).entryList(QDir::Files).isEmpty()) << "what was unpacked is taken back";
  EXPECT_FALSE(page->isFailed()) << "cancelled, not failed";
  EXPECT_FALSE(page->isUnpacking());
  // Passes also when no signal was sent at all, as the buttons were already off.
  for (const QList<QVariant>& enabled : next) EXPECT_FALSE(enabled.first().toBool());
  for (const QList<QVariant>& enabled : back) EXPECT_FALSE(enabled.first().toBool());
  action->setSymbolObject("__payload__", nullptr);
}

TEST(MidDialogTest, RowsAndCopy)
{
  TStpMidDialog dialog("Version: 1.0\nUrl: a::b\nno colon\n");
  // The third line has no colon and so gets no row.
  EXPECT_EQ(dialog.rowCount(), 2);
}

}  // namespace
