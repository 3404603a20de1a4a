#include "setup/plugin/list_page.h"
#include "setup/plugin/list_view.h"
#include "setup/plugin/setup_images.h"
#include "setup/plugin/tests/page_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>


namespace {

using namespace quillon::test;

class ListPageTest : public PageTest {
protected:
  // The install page, with the restart page after it.
  TStpListPage* addPages()
  {
    auto* page = new TStpListPage(action);
    action->insertPage(page);
    action->insertPage(new StubPage(action, "StpRebootPage"));
    return page;
  }
  // Shows the install page and waits until its run is over.
  void run(TStpListPage* page)
  {
    QSignalSpy ended(plugins.get(), &TZecPluginManager::progEnd);
    startTask();
    ASSERT_EQ(shownPage(), page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.count() > 0; }));
    QCoreApplication::processEvents();
  }
  static QStringList rows(const TStpListPage& page)
  {
    QStringList texts;
    for (int i = 0; i < page.list()->topLevelItemCount(); ++i) {
      QTreeWidgetItem* row = page.list()->topLevelItem(i);
      texts << row->text(0) + " " + TStpListView::rowImage(row);
    }
    return texts;
  }
  static QString heading(const TStpListPage& page) { return page.frame()->findChild<QLabel*>("fpHead")->text(); }
  // An installer program file for the instexe kind (its runs are scripted).
  QString installer()
  {
    QFile file(path("inst.sh"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    return path("inst.sh");
  }
  // The next installer program exits with `code`, or (-1) cannot be launched.
  void scriptExit(int code)
  {
    winapi::FakeSystem::ProgramOutcome outcome;
    outcome.launches = code >= 0;
    outcome.exitCode = code;
    fakeSystem().programOutcomes.push_back(outcome);
  }
};

TEST_F(ListPageTest, RowsFollowTheRunAndAFailedComponentKeepsThePage)
{
  qInitImages_plugins_setup_qrc();
  const QString program = installer();
  auto component = [&](const char* name, const char* extra = "") {
    return QString("<component name='%1'><handler>instexe</handler><installer>%2</installer>"
                   "<display_name>%1</display_name>%3</component>")
        .arg(name, program, extra);
  };
  load(("<setup><product>Studio</product>" + component("A") + component("B") +
        component("Q", "<ui style='quiet'/>") + component("S", "<ui>silent</ui>") + component("D") + "</setup>")
           .toUtf8());
  for (int code : {0, -1, 0, 0, 0}) scriptExit(code);  // B fails; the last one succeeds
  TStpListPage* page = addPages();
  QSignalSpy shutdown(&widget(), &TZecPluginWidget::shutdown);
  QSignalSpy next(&widget(), &TZecPluginWidget::enableNext);
  run(page);

  EXPECT_EQ(rows(*page), (QStringList{"A setup_ok.png", "B setup_fail.png", "D setup_ok.png"}));
  // The list only displays, so it is disabled; its images keep their own
  // look there instead of the toolkit's grey one.
  EXPECT_FALSE(page->list()->isEnabled());
  for (int i = 0; i < page->list()->topLevelItemCount(); ++i)
    EXPECT_FALSE(page->list()->topLevelItem(i)->icon(0).availableSizes(QIcon::Disabled).isEmpty()) << i;
  EXPECT_TRUE(page->isFailed());
  EXPECT_EQ(shownPage(), page) << "the page stays so the failure can be read";
  ASSERT_FALSE(next.isEmpty());
  EXPECT_TRUE(next.last().first().toBool());
  EXPECT_EQ(shutdown.count(), 0);
  EXPECT_FALSE(page->messages().isEmpty());
  EXPECT_TRUE(logged("!!!! ExceptionMessage("));
  EXPECT_EQ(heading(*page), "Studio Setup failed: the software marked below could not be installed.");
}

TEST_F(ListPageTest, AfterTheRunThePageMovesOnUnlessItMustStay)
{
  struct Case {
    const char* name;
    QByteArray components;
    const char* displayStatus;
    bool stays;
    const char* heading;
  };
  const QByteArray installed = "<component><handler>test</handler><test status='4'/></component>";
  const QByteArray toInstall = "<component><handler>test</handler><test setup='ok'/></component>";
  const Case cases[] = {
      {"up to date", installed, "", false, "Studio is up to date."},
      {"installed", toInstall, "", false, "Studio Setup has finished installing the following software."},
      {"installed, then one already there", toInstall + installed, "", false,
       "Studio Setup has finished installing the following software."},
      // Last: the manager keeps the symbol.
      {"up to date, always shown", installed, "<display_status>Always</display_status>", true,
       "Studio is up to date."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    load("<setup><product>Studio</product>" + QByteArray(c.displayStatus) + c.components + "</setup>");
    TStpListPage* page = addPages();
    QSignalSpy shutdown(&widget(), &TZecPluginWidget::shutdown);
    run(page);
    EXPECT_FALSE(page->isFailed());
    EXPECT_EQ(heading(*page), c.heading);
    if (c.stays) {
      EXPECT_EQ(shownPage(), page);
    } else {
      EXPECT_TRUE(QTest::qWaitFor([&] { return shutdown.count() > 0; })) << "the task finished";
    }
  }
}

TEST_F(ListPageTest, StatisticsFileHasAHeaderAndOneLinePerVolume)
{
  fakeSystem().volumeTable = {{"C:\\", {{900, 2000, 900}, {800, 2000, 800}, {750, 2000, 750}}, false, 0},
                              {"D:\\", {{5000, 9000, 5000}}, false, 0}};
  TZecFreeDiskSpaceMonitorCollection* monitors = addMonitors();
  ASSERT_EQ(monitors->size(), 2);
  fakeSystem().volumeTable[1].unreadable = true;  // every sample of the run fails
  load("<setup><product>Studio</product><version>2</version><variant>beta</variant>"
       "<component><handler>test</handler><test setup='ok'/></component></setup>");
  zecSetSymbol("stats", path("stats.txt"));
  run(addPages());

  const QStringList lines = QString::fromLocal8Bit(readAll(path("stats.txt"))).split('\n');
  ASSERT_EQ(lines.size(), 4);  // header, two volumes, the end of the last line
  // The product symbols come from the setup file.
  EXPECT_TRUE(lines[0].startsWith("# This file contains disk file usage statistics for Studio 2 beta # to generate"))
      << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith("#---------------------------------------"));
  const QString time = "\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d";
  const QRegularExpression used("^C:\\\\ " + time + " (\\d+) " + time + " (\\d+) (\\d+) (\\d+)$");
  const QRegularExpressionMatch match = used.match(lines[1]);
  ASSERT_TRUE(match.hasMatch()) << lines[1].toStdString();
  EXPECT_EQ(match.captured(2), "750");
  EXPECT_EQ(match.captured(3), "750");
  EXPECT_GE(match.captured(4).toInt(), 2);
  EXPECT_EQ(lines[2], "D:\\  0  0 0 0");
  EXPECT_EQ(lines[3], "");
}

TEST_F(ListPageTest, NoStatisticsFileWithoutAWritablePath)
{
  load("<setup><component><handler>test</handler><test setup='ok'/></component></setup>");
  struct Case {
    const char* name;
    QString stats;
  };
  QDir(path("")).mkdir("taken");
  const Case cases[] = {
      {"no symbol", QString()},
      {"a directory", path("taken")},
      {"a missing folder", path("missing/stats.txt")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    addMonitors();
    zecSetSymbol("stats", c.stats);
    run(addPages());
    EXPECT_FALSE(QFileInfo(path("missing")).exists());
    EXPECT_TRUE(QFileInfo(path("taken")).isDir());
  }
  EXPECT_TRUE(logged("Could not write the statistics file " + path("taken")));
}

// The statistics file goes through the trusted-path rule when it is
// written: a link in its place (made after the run began) is never
// followed, and the run fails, the page saying why.
TEST_F(ListPageTest, AStatisticsFileTheRuleRefusesFailsTheRun)
{
  QFile target(path("target"));
  ASSERT_TRUE(target.open(QIODevice::WriteOnly) && target.write("kept\n") == 5);
  target.close();
  ASSERT_TRUE(QFile::link(path("target"), path("stats.txt")));
  load("<setup><product>Studio</product><component><handler>test</handler><test setup='ok'/></component></setup>");
  addMonitors();
  zecSetSymbol("stats", path("stats.txt"));
  TStpListPage* page = addPages();
  run(page);
  EXPECT_EQ(readAll(path("target")), "kept\n");
  EXPECT_TRUE(QFileInfo(path("stats.txt")).isSymLink());
  EXPECT_TRUE(page->isFailed());
  ASSERT_EQ(page->messages().size(), 1);
  EXPECT_TRUE(page->messages()[0].startsWith("Setup does not use " + path("stats.txt") + " (owner "))
      << page->messages()[0].toStdString();
  EXPECT_EQ(heading(*page), "Studio Setup failed: the software marked below could not be installed.");
}

// The unpacked files of a payload go after the run unless the user keeps
// them, and so do the directories setup made for them.
class UnpackedFilesTest : public ListPageTest {
protected:
  // A payload with two files, unpacked into `directory`.
  std::unique_ptr<TPayload> unpackedPayload(const QString& directory)
  {
    std::unique_ptr<TPayload> payload = makePayload({{"one", "", "1"}, {"two", "", "22"}});
    EXPECT_TRUE(payload->unpack(TStr(), TStr(directory)));
    EXPECT_TRUE(QFileInfo::exists(directory + "/one"));
    return payload;
  }
};

TEST_F(UnpackedFilesTest, RemovedUpToTheDirectoryThatExistedUnlessKept)
{
  struct Case {
    const char* name;
    int keep;
    const char* otherFile;  // a file of the user's in B
    QStringList remaining;
  };
  const Case cases[] = {
      {"removed", 0, nullptr, {"A"}},
      {"kept", 1, nullptr, {"A", "A/B", "A/B/X", "A/B/X/one", "A/B/X/two"}},
      {"B holds more", 0, "mine", {"A", "A/B", "A/B/mine"}},
  };
  load("<setup><component><handler>test</handler><test setup='ok'/></component></setup>");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    newTask();
    TStpListPage* page = addPages();
    QDir(path("A")).removeRecursively();
    QDir(path("")).mkpath("A/B/X");
    if (c.otherFile) QFile(path(QString("A/B/") + c.otherFile)).open(QIODevice::WriteOnly);
    std::unique_ptr<TPayload> payload = unpackedPayload(path("A/B/X"));
    action->setSymbolObject("__payload__", payload.get());
    action->setIntSetting("tmp_remove_files", c.keep, true);
    zecSetSymbol("tmp_path", path("A/B/X"));
    zecSetSymbol("tmp_path_exist", path("A"));
    run(page);
    QStringList remaining;
    for (const char* entry : {"A", "A/B", "A/B/X", "A/B/X/one", "A/B/X/two", "A/B/mine"})
      if (QFileInfo::exists(path(entry))) remaining << entry;
    EXPECT_EQ(remaining, c.remaining);
    EXPECT_TRUE(logged(c.keep ? "Not removing temp files." : "Removing temp files."));
    action->setSymbolObject("__payload__", nullptr);
    if (!c.keep) {
      EXPECT_TRUE(logged("Extraction path: existing path - " + path("A") + ", added path - " + path("A/B/X")));
    }
  }
}

TEST_F(UnpackedFilesTest, AnEmptyExtractionPathRemovesNoDirectory)
{
  load("<setup><component><handler>test</handler><test setup='ok'/></component></setup>");
  QDir(path("")).mkdir("out");
  std::unique_ptr<TPayload> payload = unpackedPayload(path("out"));
  action->setSymbolObject("__payload__", payload.get());
  QDir(path("")).mkpath("work/empty");
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(path("work/empty")));
  run(addPages());
  EXPECT_TRUE(QFileInfo(path("work/empty")).isDir()) << "the working directory stays";
  EXPECT_FALSE(QFileInfo::exists(path("out/one")));
  QDir::setCurrent(before);
}

}  // namespace
