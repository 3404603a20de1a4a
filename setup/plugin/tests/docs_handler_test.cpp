// The documentation copy: the handler's copy and its failures, and the
// destination page's proposal and checks.
#include "setup/framework/reg_key.h"
#include "setup/plugin/docs_handler.h"
#include "setup/plugin/docs_pages.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/plugin/tests/page_fixture.h"
#include "setup/testing/debug_capture.h"
#include "testing/other_user.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLabel>

#include <sys/stat.h>

#include <map>

namespace quillon::test {
namespace {

// The registry value in which a successful copy leaves its destination; recorded() reads it back.
constexpr const char* locationValue = "SORVIKDOCS_INSTALL_LOCATION";

// Runs the documentation handler in a wizard separate from the base fixture's. The raw pointers
// below are replaced by each startWizard(), so a handler or page taken from an earlier wizard must
// not be used afterwards.
class DocsTest : public PageTest {
protected:
  DocsTest()
  {
    // The name must be known before loadDocs() reads a setup whose <handler> asks for it.
    TStpManager::registerHandlerFactory("svdocsinstaller", stpCreateSorvikDocsHandler);
    fakeSystem().arguments = {"setup.exe"};
    startWizard();
  }
  // Ends the wizard while the base fixture is still whole, since a derived destructor runs before
  // the base's.
  ~DocsTest() override { wizard.reset(); }

  // A wizard of its own, with a setup manager that nothing has cancelled.
  void startWizard()
  {
    // Without this the new wizard would be built while the old one still lives, because the
    // assignment below destroys the old one only after make_unique() has returned.
    wizard.reset();
    wizard = std::make_unique<TZecPluginManager>(nullptr, "docswizard", 0, QStringList());
    docsPlugin = new TStpPlugin(wizard.get());
    // Relative source folders such as "Help" are looked up below this path, where write() puts the
    // files.
    docsPlugin->setRootPath(path(""));
    manager = docsPlugin->setupManager();
    task = docsPlugin->installAction();
  }

  // Loads a setup file with one documentation component (`settings` are
  // its children) and returns its handler.
  TStpSorvikDocsHandler* loadDocs(const QString& settings)
  {
    // The file is written anew on each call, so a test may load several setups in a row; the
    // handler count stays at one. The result is null if the count differs or the handler is of
    // another class.
    QFile file(path("setup.xml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("<setup><version>7</version><component name=\"docs\"><handler>svdocsinstaller</handler>" + settings +
                "</component></setup>")
                   .toUtf8());
    // Closing flushes the text to disk before the manager is pointed at the file.
    file.close();
    manager->setConfigPath(path("setup.xml"));
    // Must match the "7" that recorded() and the tests pass to registryPath(), or they would look
    // under another key.
    manager->setSymbol("version", "7");
    return manager->handlerCount() == 1 ? qobject_cast<TStpSorvikDocsHandler*>(manager->handler(0)) : nullptr;
  }
  // Makes the missing parent folders first. A failed open ends only this helper, not the test that
  // called it.
  void write(const QString& name, const QByteArray& bytes)
  {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QString recorded() const
  {
    // Both registry calls return 0 on success. A missing key or value gives a null string, which
    // the tests tell from an empty one with isNull().
    TRegKey entry(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath("7"), winapi::reg::read);
    QString value;
    return entry.open() == 0 && entry.queryValue(locationValue, value) == 0 ? value : QString();
  }
  // Every entry below `root` with its bytes ("/" for a folder), by path
  // relative to it.
  static std::map<QString, QByteArray> entriesBelow(const QString& root)
  {
    std::map<QString, QByteArray> entries;
    // The Hidden flag brings in names with a leading dot. A root that does not exist yields no
    // entries, so a destination that was taken back compares equal to an empty map.
    for (QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
         it.hasNext();) {
      const QString entry = it.next();
      entries[QDir(root).relativeFilePath(entry)] = QFileInfo(entry).isDir() ? QByteArray("/") : readAll(entry);
    }
    return entries;
  }
  TStpGetDestinationPage* destinationPage() const
  {
    // The cast is unchecked, so the page must have been added under this name by a loadDocs() call
    // first.
    return static_cast<TStpGetDestinationPage*>(task->page("StpGetDestinationPage"));
  }

  std::unique_ptr<TZecPluginManager> wizard;
  TStpPlugin* docsPlugin;
  TStpManager* manager;
  TStpInstallAction* task;
};

TEST_F(DocsTest, TheTreeIsCopiedWithItsEmptyDirectoriesAndRecorded)
{
  write("Help/index.html", "<html/>");
  // 3 MB and 17 bytes: a copy that works in blocks has to get the short remainder at the end
  // right.
  write("Help/sub/page.html", QByteArray(3 * 1048576 + 17, 'x'));
  write("Help/.hidden", "h");
  // Holds no file at all, so it reaches the destination only if folders are copied for their own
  // sake.
  QDir().mkpath(path("Help/empty/inner"));
  TStpSorvikDocsHandler* docs = loadDocs("<srcdir>Help</srcdir><filecount>2</filecount>");
  ASSERT_NE(docs, nullptr);
  // The handler's two pages are the last ones of the task, the introduction before the destination
  // page.
  EXPECT_EQ(task->pages().mid(task->pageCount() - 2).first()->objectName(), "StpSorvikDocsIntroPage");
  EXPECT_EQ(docs->pageNames(), QStringList({"StpSorvikDocsIntroPage", "StpGetDestinationPage"}));
  // Stands in for the destination page, which otherwise supplies this symbol.
  task->setSymbol("destination_path", path("out/docs"));
  QSignalSpy progress(docs, &TStpHandler::progressUpdate);

  EXPECT_TRUE(docs->setup());
  EXPECT_EQ(docs->status(), STP::Done);
  EXPECT_EQ(readAll(path("out/docs/sub/page.html")), readAll(path("Help/sub/page.html")));
  EXPECT_EQ(readAll(path("out/docs/.hidden")), "h");
  EXPECT_TRUE(QFileInfo(path("out/docs/empty/inner")).isDir());
  // One signal for each of index.html, page.html and .hidden, and none for folders. The setup
  // announced 2 files, so the third raises the total to 3.
  ASSERT_EQ(progress.size(), 3);
  EXPECT_EQ(progress.last(), QVariantList({3, 3}));  // the expected count grows
  EXPECT_EQ(recorded(), path("out/docs"));
}

TEST_F(DocsTest, FailuresEndTheCopyWithTheirReasonAndRecordNothing)
{
  write("Help/a.txt", "alpha");
  write("Help/b.txt", "beta");
  // A regular file, so no folder can be made below it, whoever runs the test.
  write("blocker", "a file where a directory should be");
  QDir().mkpath(path("Pipes"));
  // Opening a pipe to read blocks until somebody opens it to write. A copy that did so would hang
  // here instead of failing.
  ASSERT_EQ(::mkfifo(path("Pipes/pipe").toLocal8Bit().constData(), 0600), 0);
  struct Case {
    const char* name;
    // Without a <srcdir> the handler copies from the Help folder, as the second and the last case
    // do.
    const char* settings;
    QString destination;
    bool cancel;
    QString reason;
  } cases[] = {
      {"no source", "<srcdir>Missing</srcdir>", path("out1"), false, "not found"},
      {"destination not writable", "", path("blocker/docs"), false, path("blocker/docs/a.txt") + ": "},
      // Refused at once: no writer will ever come.
      {"a pipe in the source", "<srcdir>Pipes</srcdir>", path("out3"), false,
       path("Pipes/pipe") + " is not a regular file"},
      // Last: nothing clears the manager's cancel request.
      {"cancelled", "", path("out2"), true, "aborted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TStpSorvikDocsHandler* docs = loadDocs(c.settings);
    ASSERT_NE(docs, nullptr);
    task->setSymbol("destination_path", c.destination);
    if (c.cancel) manager->cancel();
    EXPECT_FALSE(docs->setup());
    EXPECT_EQ(docs->status(), STP::Failed);
    EXPECT_TRUE(docs->message().startsWith("Copy failed: ")) << docs->message().toStdString();
    EXPECT_TRUE(docs->lastError().contains(c.reason)) << docs->lastError().toStdString();
    // Holds after every case, as no copy has succeeded since the test began.
    EXPECT_TRUE(recorded().isNull());
  }
}

// A cancel after the second file stops the copy before the third and
// takes back every file and folder the copy made, the destination and its
// parents too when it made them; what the destination held stays. A file
// that was there and was written over stays as well, and then the text
// still asks the user to clean up.
TEST_F(DocsTest, ACancelTakesBackWhatTheCopyMade)
{
  // Four files, so that a cancel after two leaves some uncopied. The third case also relies on
  // a.txt being among the first two.
  write("Help/a.txt", "alpha");
  write("Help/b/c.txt", "gamma");
  write("Help/b/d.txt", "delta");
  write("Help/e.txt", "epsilon");
  struct Case {
    const char* name;
    const char* destination;  // below the test's folder
    // What the destination holds before the copy; empty means it does not exist yet.
    std::map<QString, QByteArray> there;
    // What entriesBelow() must find afterwards. In the second case that includes "b" as "/",
    // because the user's own file keeps the folder in place although the copy wrote into it too.
    std::map<QString, QByteArray> left;
    // True if the error must also ask the user to clean up, which happens only when a file was
    // written over.
    bool advice;
  } cases[] = {
      {"a new destination", "new/deep/docs", {}, {}, false},
      {"the user's files", "mine", {{"notes.txt", "mine"}, {"b/own.txt", "own"}},
       {{"notes.txt", "mine"}, {"b", "/"}, {"b/own.txt", "own"}}, false},
      {"a file written over", "over", {{"a.txt", "old"}}, {{"a.txt", "alpha"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A cancel request stays with its manager, so the next case needs a new one or it would stop
    // before its first file.
    startWizard();
    const QString destination = path(c.destination);
    for (const auto& [name, bytes] : c.there) write(QString(c.destination) + "/" + name, bytes);
    TStpSorvikDocsHandler* docs = loadDocs("<srcdir>Help</srcdir>");
    ASSERT_NE(docs, nullptr);
    task->setSymbol("destination_path", destination);
    int copied = 0;
    // The slot runs inside setup(), at the moment a file is reported, so the request is there
    // before the next file begins.
    QObject::connect(docs, &TStpHandler::progressUpdate, [&] {
      if (++copied == 2) manager->cancel();
    });
    EXPECT_FALSE(docs->setup());
    EXPECT_EQ(copied, 2) << "stopped before the next file";
    EXPECT_EQ(docs->status(), STP::Failed);
    EXPECT_EQ(entriesBelow(destination), c.left);
    // Only the first case can make this folder; for the others the check holds trivially.
    EXPECT_EQ(QFileInfo::exists(path("new")), false) << "the folders made for the destination go too";
    EXPECT_EQ(docs->lastError(), c.advice ? "aborted\n\nYou may want to remove any files copied to " + destination + "."
                                          : QString("aborted"));
    EXPECT_TRUE(recorded().isNull());
  }
}

// Each file keeps the permission bits it has on the medium.
TEST_F(DocsTest, EachFileKeepsItsMode)
{
  const struct {
    const char* file;
    mode_t mode;
  } files[] = {{"Help/run.sh", 0755}, {"Help/notes/private.txt", 0640}, {"Help/secret.txt", 0600}};
  for (const auto& f : files) {
    // Each file contains its own name, so a mix-up between files would show in the contents.
    write(f.file, f.file);
    // Set separately, because the mode a new file gets depends on the umask.
    ASSERT_EQ(::chmod(path(f.file).toLocal8Bit().constData(), f.mode), 0);
  }
  TStpSorvikDocsHandler* docs = loadDocs("<srcdir>Help</srcdir>");
  ASSERT_NE(docs, nullptr);
  task->setSymbol("destination_path", path("out"));
  // A mask of 022 takes no bit from 0755, 0640 or 0600. The old mask comes back right after the
  // copy, before an assertion can leave the test.
  const mode_t mask = ::umask(022);
  const bool copied = docs->setup();
  ::umask(mask);
  ASSERT_TRUE(copied) << docs->lastError().toStdString();
  for (const auto& f : files) {
    // Drops "Help" and keeps the slash: "Help/run.sh" becomes "/run.sh" below the destination.
    const QString copy = path("out") + QString(f.file).mid(4);
    struct stat status {};
    ASSERT_EQ(::stat(copy.toLocal8Bit().constData(), &status), 0) << copy.toStdString();
    // 07777 cuts off the file type and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, f.mode) << f.file;
    EXPECT_EQ(readAll(copy), f.file);
  }
}

// The folders the copy makes (the missing destination and the tree's own)
// get mode 0755 whatever the umask, the files the modes they have on the
// medium.
TEST_F(DocsTest, TheFoldersTheCopyMakesGetTheirModeFromTheCode)
{
  write("Help/notes/private.txt", "mine");
  ASSERT_EQ(::chmod(path("Help/notes/private.txt").toLocal8Bit().constData(), 0640), 0);
  TStpSorvikDocsHandler* docs = loadDocs("<srcdir>Help</srcdir>");
  ASSERT_NE(docs, nullptr);
  // The two extremes: a plain mkdir with 0777 would give 0777 under the first mask and 0700 under
  // the second. Under 077 a new 0640 file would get only 0600, so its mode has to be set
  // explicitly as well.
  for (const mode_t umask : {mode_t(0), mode_t(077)}) {
    SCOPED_TRACE(umask);
    // Removed so that each pass makes the folders again under its own mask.
    QDir(path("out")).removeRecursively();
    task->setSymbol("destination_path", path("out/docs"));
    // The loop variable hides the function of the same name, hence the leading colons.
    const mode_t mask = ::umask(umask);
    const bool copied = docs->setup();
    ::umask(mask);
    ASSERT_TRUE(copied) << docs->lastError().toStdString();
    // "out" is the missing parent of the destination and has to get the same mode.
    for (const char* entry : {"out", "out/docs", "out/docs/notes", "out/docs/notes/private.txt"}) {
      struct stat status {};
      ASSERT_EQ(::lstat(path(entry).toLocal8Bit().constData(), &status), 0) << entry;
      EXPECT_EQ(status.st_mode & 07777, S_ISDIR(status.st_mode) ? 0755u : 0640u) << entry;
    }
  }
}

// Links planted in the destination, to a file and to a folder outside it:
// the copy refuses them, writes nothing through them, and fails saying so.
TEST_F(DocsTest, LinksInTheDestinationAreNeverFollowed)
{
  write("Help/index.html", "ours");
  write("Help/guide/usage.txt", "ours too");
  write("outside/victim.txt", "theirs");
  QDir().mkpath(path("outside/folder"));
  struct Case {
    const char* name;
    const char* link;    // below the destination
    const char* target;  // below the test's folder
  } cases[] = {
      {"a file", "index.html", "outside/victim.txt"},
      {"a folder", "guide", "outside/folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A destination for each case, "out-index.html" and "out-guide", so that each holds one link
    // only.
    const QString destination = path(QString("out-") + c.link);
    QDir().mkpath(destination);
    ASSERT_TRUE(QFile::link(path(c.target), destination + "/" + c.link));
    TStpSorvikDocsHandler* docs = loadDocs("<srcdir>Help</srcdir>");
    ASSERT_NE(docs, nullptr);
    task->setSymbol("destination_path", destination);
    EXPECT_FALSE(docs->setup());
    EXPECT_EQ(docs->status(), STP::Failed);
    EXPECT_TRUE(docs->lastError().contains(destination + "/" + c.link)) << docs->lastError().toStdString();
    EXPECT_TRUE(docs->lastError().contains("link")) << docs->lastError().toStdString();
    EXPECT_EQ(readAll(path("outside/victim.txt")), "theirs");
    // Had the folder link been followed, usage.txt would have landed here.
    EXPECT_TRUE(QDir(path("outside/folder")).isEmpty());
    EXPECT_TRUE(QFileInfo(destination + "/" + c.link).isSymLink()) << "the link stays as it was";
  }
}

TEST_F(DocsTest, SizesDefaultWithALogLine)
{
  loadDocs("");
  EXPECT_EQ(task->symbolInt("src_size"), 500);
  EXPECT_TRUE(logged("getSrcSize(): no \"size\" tag found in config file; defaulting to 500"));
  EXPECT_TRUE(logged("getSrcFileCount(): no \"filecount\" tag found in config file; defaulting to 10000"));
  // Loading again in the same task replaces the earlier default.
  loadDocs("<size>12</size>");
  EXPECT_EQ(task->symbolInt("src_size"), 12);
}

TEST_F(DocsTest, TheDestinationIsTheProductsHelpDirectoryElseTheHomeOne)
{
  loadDocs("");
  DebugCapture debug;
  // The list of lines is static and may hold some from before, so it is emptied to make the check
  // below about this call only.
  DebugCapture::lines().clear();
  EXPECT_EQ(destinationPage()->initialDestination(), QDir::toNativeSeparators(QDir::home().filePath("Help")));
  EXPECT_TRUE(DebugCapture::lines().join("\n").contains("destination does not exist or is not writable; defaulting to homedir"));

  QDir().mkpath(path("product/Help"));
  TRegKey entry(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath("7"));
  ASSERT_EQ(entry.create(), 0);
  // The page appends "Help" to this value. It takes that folder only now that it exists, and needs
  // no new setup to notice the change.
  ASSERT_EQ(entry.setValue("VALDRUNE_INSTALL_LOCATION", path("product")), 0);
  EXPECT_EQ(destinationPage()->initialDestination(), path("product/Help"));
}

// The product's folder lies in another user's: the page does not probe its
// Help folder there (making it and taking it back), and proposes the home's.
TEST_F(DocsTest, AProposedDestinationInAFolderOfAnotherUserIsNeverProbed)
{
  if (!canActAsOtherUser()) GTEST_SKIP() << needsRoot;
  loadDocs("");
  // Lets other users pass through the test's folder, so that "theirs" can be reached by its owner.
  ASSERT_EQ(::chmod(path("").toLocal8Bit().constData(), 0755), 0);
  QDir().mkpath(path("theirs"));
  ASSERT_EQ(::chown(path("theirs").toLocal8Bit().constData(), otherUser, otherUser), 0);
  TRegKey entry(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath("7"));
  ASSERT_EQ(entry.create(), 0);
  ASSERT_EQ(entry.setValue("VALDRUNE_INSTALL_LOCATION", path("theirs")), 0);
  EXPECT_EQ(destinationPage()->initialDestination(), QDir::toNativeSeparators(QDir::home().filePath("Help")));
  // A probe would have made this folder, and might have left it behind.
  EXPECT_FALSE(QFileInfo::exists(path("theirs/Help")));
}

TEST_F(DocsTest, TheDestinationMustBeWritableWithRoomForTheDocumentation)
{
  loadDocs("");
  QDir().mkpath(path("dest"));
  write("full/file", "x");
  const std::uint64_t mb = 1048576;
  fakeSystem().volumeTable.push_back({path("").toStdString(), {{499 * mb, 1000 * mb, 499 * mb}}, false, 0});
  TStpGetDestinationPage* page = destinationPage();
  TZecFrame frame(nullptr, page);
  // The message label belongs to the built page, so this comes before any validation.
  ASSERT_TRUE(page->build(&frame));
  QSignalSpy next(page, &TZecPluginPage::enableNext);
  struct Case {
    const char* name;
    QString dir;
    // 499 and 500 sit on either side of the default requirement of 500 MB; exactly 500 is enough.
    unsigned freeMb;
    bool accepted;
    QString message;
  } cases[] = {
      {"too small", path("dest"), 499, false, "The filesystem has 499 MB free; 500 MB are required."},
      {"enough", path("dest"), 500, true, ""},
      {"not empty", path("full"), 800, true, "The directory " + path("full") + " is not empty."},
      {"not writable", path("missing/inside/blocker"), 800, false, "You do not have permission to write to"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fakeSystem().volumeTable.back().readings = {{c.freeMb * mb, 1000 * mb, c.freeMb * mb}};
    // The readings are used up in turn, so the index goes back to the start of the new list.
    fakeSystem().volumeTable.back().nextReading = 0;
    // The last case names an existing file as the destination, which can never become a folder.
    if (QString(c.name) == "not writable") write("missing/inside/blocker", "file");
    EXPECT_EQ(page->validateDestination(c.dir), c.accepted);
    EXPECT_EQ(next.last(), QVariantList({c.accepted}));
    EXPECT_TRUE(page->messageLabel()->text().contains(c.message)) << page->messageLabel()->text().toStdString();
    // Red marks any message, also the warning about a folder that is accepted though not empty.
    // For an empty message this is the check that counts, since contains("") is true of every
    // text.
    EXPECT_EQ(page->messageLabel()->text().startsWith("<font color=red>"), !c.message.isEmpty());
  }
}

TEST_F(DocsTest, TheChosenDestinationTravelsToTheHandler)
{
  write("Help/a.txt", "alpha");
  // With a size of 0 the free space of the volume cannot get in the way.
  TStpSorvikDocsHandler* docs = loadDocs("<size>0</size>");
  QDir().mkpath(path("chosen"));
  dialogs().files.push_back(path("chosen"));
  TStpGetDestinationPage* page = destinationPage();
  page->changeDestination();
  ASSERT_EQ(dialogs().fileRequests.size(), 1u);
  EXPECT_EQ(dialogs().fileRequests[0].mode, DialogHooks::Directory);
  EXPECT_EQ(page->destination(), path("chosen"));
  // Called as if the wizard were leaving the page. Nothing in this test sets destination_path
  // itself, so the copy below reaches the chosen folder only if the page has passed it on.
  page->hiding();
  EXPECT_TRUE(docs->setup());
  EXPECT_EQ(readAll(path("chosen/a.txt")), "alpha");
}

}  // namespace
}  // namespace quillon::test
