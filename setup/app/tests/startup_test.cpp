// The installer's start-up: the language choice, the compiled-in
// catalogues, the main window's slots and the wizard as main() builds it.
#include "setup/app/catalogues.h"
#include "setup/app/language.h"
#include "setup/app/main_window.h"
#include "setup/app/startup.h"
#include "platform/winapi/fake/fake_msi.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/plugin_widget.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/reg_key.h"
#include "setup/framework/tpayload.h"
#include "setup/plugin/docs_handler.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/msi_library.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/testing/setup_test.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTextBrowser>
#include <QTranslator>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace quillon::test {
namespace {

class StartupTest : public SetupTest {
protected:
  StartupTest() : savedLang_(qgetenv("LANG"))
  {
    zecSetSymbol(QStringLiteral("log"), path(QStringLiteral("setup.log")));
    zecRegisterSetupFactories();
  }
  ~StartupTest() override
  {
    qputenv("LANG", savedLang_);
    // The catalogues a test installed stay with it.
    for (QTranslator* translator : qApp->findChildren<QTranslator*>(Qt::FindDirectChildrenOnly)) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }

private:
  QByteArray savedLang_;
};

TEST_F(StartupTest, TheProgramsNameWinsOverTheLocale)
{
  struct Case {
    const char* locale;
    const char* program;
    const char* set;
    const char* localeAfter;
    const char* lang;  // null: LANG untouched
  } cases[] = {
      {"de_DE", "C:\\media\\setup_Japanese.exe", "ja_JP", "ja_JP", "ja_JP"},
      {"de_AT", "setup.exe", "de_DE", "de_DE", nullptr},
      {"ja", "setup.exe", "", "ja", nullptr},
      {"zh_TW", "setup.exe", "zh_TW", "zh_TW", nullptr},
      {"en_GB", "/media/setup_ENGLISH.exe", "", "en_US", "en_US"},
      {"en_GB", "setup_fr_FR.beta.exe", "fr_FR", "fr_FR", "fr_FR"},
      {"en_GB", "setup.fr_FR.exe", "", "en_GB", nullptr},
      {"ko_KR", "setup.fr_FR.exe", "ko_KR", "ko_KR", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.program);
    qputenv("LANG", "untouched");
    zecSetLocale(c.locale);
    EXPECT_EQ(zecChooseLanguage(c.program), c.set);
    EXPECT_EQ(zecLocale(), c.localeAfter);
    EXPECT_EQ(qgetenv("LANG"), c.lang ? QByteArray(c.lang) : QByteArray("untouched"));
  }
}

TEST_F(StartupTest, CataloguesAreInstalledInTableOrder)
{
  const QStringList japanese = zecCatalogueNames("ja_JP");
  EXPECT_EQ(japanese.mid(0, 3), QStringList({"kpcw.ja_JP.qm", "install.ja_JP.qm", "rez_setup.ja_JP.qm"}));
  EXPECT_EQ(japanese.last(), "qt_ja.qm");
  EXPECT_EQ(zecCatalogueNames("zh_CN").last(), "qt_zh-cn.qm");
  EXPECT_EQ(zecCatalogueNames("it_IT").size(), 10);
  EXPECT_TRUE(zecCatalogueNames("").isEmpty());
  for (const char* set : {"ja_JP", "zh_CN", "zh_TW", "de_DE", "es_ES", "fr_FR", "it_IT", "ko_KR"}) {
    SCOPED_TRACE(set);
    const QStringList rows = zecCatalogueNames(set);
    QStringList modules = rows;
    modules.removeLast();  // the toolkit's catalogue, present only when the system has it
    const QStringList installed = zecInstallCatalogues(set);
    EXPECT_TRUE(installed == rows || installed == modules) << installed.join(' ').toStdString();
    // The last catalogue installed is searched first.
    EXPECT_EQ(QCoreApplication::translate("@catalogue", "catalogue"), modules.last());
  }
}

// Only German has the wizard's wording so far: a language without it shows
// the whole wizard in English rather than English beside its own texts.
TEST_F(StartupTest, OnlyALanguageWithWizardWordingIsShown)
{
  EXPECT_TRUE(zecCatalogueSetHasWording("de_DE"));
  for (const char* set : {"ja_JP", "zh_CN", "zh_TW", "es_ES", "fr_FR", "it_IT", "ko_KR", ""})
    EXPECT_FALSE(zecCatalogueSetHasWording(set)) << set;
  const QStringList installed = zecInstallCatalogues("de_DE");
  EXPECT_EQ(installed, zecCatalogueNames("de_DE")) << "Qt's own German catalogue is compiled in too";
  EXPECT_EQ(QCoreApplication::translate("frmProductConfigWiz", "< Back"), "< Zur\u00fcck");
  EXPECT_EQ(QCoreApplication::translate("TStpRequirementsPage", "System Requirements for {product} {version} {variant}"),
            "Systemvoraussetzungen f\u00fcr {product} {version} {variant}");
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen") << "the toolkit's own buttons";
}

class WindowTest : public StartupTest {
protected:
  WindowTest()
  {
    window = std::make_unique<frmProductConfigWiz>();
    window->init();
  }
  ~WindowTest() override { window.reset(); }
  std::unique_ptr<frmProductConfigWiz> window;
};

TEST_F(WindowTest, SlotsFollowThePageStack)
{
  EXPECT_TRUE(window->isInitialised());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), "Korvane Product Configuration");
  EXPECT_FALSE(window->nextButton()->isEnabled());
  EXPECT_FALSE(window->backButton()->isEnabled());

  window->progressRange(10, 5);
  EXPECT_EQ(window->progressBar()->maximum() - window->progressBar()->minimum(), 5);
  window->progressRange(2, 7);
  EXPECT_EQ(window->progressBar()->maximum() - window->progressBar()->minimum(), 5);

  window->setButtonCaption(4, "Gone");
  EXPECT_EQ(window->cancelButton()->text(), "Close");
  EXPECT_EQ(window->backButton()->text(), "< Back");
  EXPECT_EQ(window->nextButton()->text(), "Next >");
  window->setButtonCaption(3, "Done");
  EXPECT_EQ(window->nextButton()->text(), "Done");

  window->resize(600, 450);
  window->center();
  const QRect desktop = zecDesktopRect();  // 800 x 600 on an offscreen screen of that size
  EXPECT_EQ(window->geometry(), QRect((desktop.width() - 600) / 2, (desktop.height() - 450) / 2, 600, 450));

  window->setImage("no such image.png");
  EXPECT_EQ(window->sidebar()->pixmap().size(), QSize(162, 312));
  window->setImage("setup.png");
  EXPECT_EQ(window->sidebar()->pixmap().size(), QSize(32, 32));

  window->progressBegin();
  window->progressMessage("Copying");
  EXPECT_FALSE(window->progressLabel()->isHidden());
  window->progressEnd();
  EXPECT_TRUE(window->progressLabel()->isHidden());
  EXPECT_TRUE(window->progressLabel()->text().isEmpty());

  window->background(false);
  EXPECT_TRUE(window->isVisible());
  window->shutdown();
  EXPECT_FALSE(window->isVisible());
}

class WizardRunTest : public StartupTest {
protected:
  // The machine's software key is there, as on every Windows: without it
  // the administrator test fails and the program ends at its message.
  WizardRunTest() { EXPECT_EQ(TRegKey(winapi::reg::localMachine, "SOFTWARE").create(), 0); }
  ~WizardRunTest() override { delete wizard.window; }

  // The wizard as main() builds it, run until the install task shows a page.
  TStpInstallAction* start()
  {
    wizard = zecStartWizard(QString::fromStdString(fakeSystem().arguments.front()));
    TStpInstallAction* task = wizard.plugin->installAction();
    EXPECT_TRUE(QTest::qWaitFor([&] { return task->currentPage() != nullptr; }, 5000));
    return task;
  }
  QStringList pageNames(TZecPluginAction* task) const
  {
    QStringList names;
    for (TZecPluginPage* page : task->pages()) names << page->objectName();
    return names;
  }

  // Starts the wizard and presses Next whenever it is offered until the
  // wizard shuts down; the pages shown (pages that move on by themselves
  // too), each once, in order. `beforeNext` sees each page before Next is
  // pressed on it.
  // `whileWaiting` (may be empty) acts as the user while Next is not offered.
  QStringList runToEnd(const std::function<void(TZecPluginPage*)>& beforeNext = {},
                       const std::function<void()>& whileWaiting = {})
  {
    TStpInstallAction* task = start();
    QSignalSpy shutdown(wizard.window->pluginWidget(), &TZecPluginWidget::shutdown);
    for (int step = 0; step < 20 && shutdown.isEmpty(); ++step) {
      if (!QTest::qWaitFor(
              [&] {
                if (whileWaiting) whileWaiting();
                return wizard.window->nextButton()->isEnabled() || !shutdown.isEmpty();
              },
              5000))
        break;
      if (!shutdown.isEmpty()) break;
      if (TZecPluginPage* page = task->currentPage(); page && beforeNext) beforeNext(page);
      nextCaptions << wizard.window->nextButton()->text();
      wizard.window->nextButton()->click();
      QTest::qWait(0);
    }
    shutdowns = shutdown.size();
    for (const DialogHooks::MessageRequest& message : dialogs().messageRequests)
      ADD_FAILURE() << "message box: " << message.text.toStdString();
    QStringList visited{task->pages().isEmpty() ? QString() : task->pages().first()->objectName()};
    const QString shown = QStringLiteral("next page: ");
    for (const QString& line : QString::fromLocal8Bit(readAll(path("setup.log"))).split('\n'))
      if (const qsizetype at = line.indexOf(shown); at >= 0) visited << line.mid(at + shown.size()).trimmed();
    visited.removeDuplicates();
    return visited;
  }

  struct PackedFile {
    QString name;
    QString stored;  // empty: the name
    QByteArray bytes;
  };
  // `files` packed behind a stub as the program `name` in the test's folder,
  // made argument 0; the temporary folder is the test's "tmp".
  void pack(const QString& name, const std::vector<PackedFile>& files, const QByteArray& customData = {})
  {
    writeFile("src/stub.bin", "STUB");
    TPayload packer{TStr("mTjUyzQ")};
    packer.setSearchPath(TStr(path("src") + "/"));
    packer.setStubName(TStr("stub.bin"));
    ASSERT_TRUE(packer.addGroup(TStr("g"), TStr(), TStr()));
    for (const PackedFile& f : files) {
      writeFile("src/" + (f.stored.isEmpty() ? f.name : f.stored), f.bytes);
      ASSERT_TRUE(packer.addFile(TStr(f.name), TStr(f.stored), TStr("g")));
    }
    if (!customData.isEmpty()) packer.setCustomData(TStr(customData.constData()), 0);
    ASSERT_TRUE(packer.write(TStr(path(name))));
    fakeSystem().arguments = {path(name).toStdString()};
    QDir().mkpath(path("tmp"));
    fakeSystem().tempPath = (path("tmp") + "/").toStdString();
    // The extraction folder is looked for through %TEMP%, on a volume with room.
    fakeSystem().environment = {{"TEMP", path("tmp").toStdString()}};
    fakeSystem().volumeTable.push_back({path("tmp").toStdString(), {{1ULL << 30, 1ULL << 40, 1ULL << 30}}, false, 0});
  }
  void writeFile(const QString& name, const QByteArray& bytes)
  {
    QDir().mkpath(QFileInfo(path(name)).path());
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  // What the administrator test leaves in the registry: the keys above its
  // leaf, which it deletes again.
  static QStringList adminTestKeys() { return {"HKLM\\SOFTWARE\\Korvane", "HKLM\\SOFTWARE\\Korvane\\zepcw"}; }

  // Every key and value of the fake registry's roots, one line each
  // ("HKLM\\A\\B" for a key, "HKLM\\A\\B: name = text" for a value, other
  // types shown by their type number), so a run's writes show as the lines
  // it adds.
  static QStringList registryLines()
  {
    QStringList lines;
    const std::pair<HKEY, QString> roots[] = {{winapi::reg::localMachine, "HKLM"}, {winapi::reg::currentUser, "HKCU"},
                                              {winapi::reg::classesRoot, "HKCR"}, {winapi::reg::users, "HKU"}};
    for (const auto& [root, name] : roots) listKey(root, QString(), name, lines);
    return lines;
  }
  static void listKey(HKEY root, const QString& path, const QString& shown, QStringList& lines)
  {
    TRegKey key(root, path, winapi::reg::read);
    if (key.open() != 0) return;
    QString name;
    unsigned type = 0;
    for (int i = 0; key.enumValue(i, name, &type) == 0; ++i) {
      QString text = QStringLiteral("(type %1)").arg(type);
      if (type == winapi::reg::typeString) key.queryValue(name, text, 1024);
      lines << QStringLiteral("%1: %2 = %3").arg(shown, name, text);
    }
    for (int i = 0; key.enumKey(i, name) == 0; ++i) {
      const QString child = path.isEmpty() ? name : path + "\\" + name;
      lines << shown + "\\" + name;
      listKey(root, child, shown + "\\" + name, lines);
    }
  }

  SZecWizard wizard;
  QStringList nextCaptions;  // the Next button's caption at each press
  int shutdowns = 0;
};

TEST_F(WizardRunTest, SetupAloneStartsAtOnceOnTheWindowsManager)
{
  fakeSystem().arguments = {"setup.exe"};
  TStpInstallAction* task = start();
  EXPECT_EQ(wizard.plugin->manager(), wizard.window->pluginManager());
  EXPECT_EQ(wizard.window->pluginManager()->pluginCount(), 1);
  EXPECT_EQ(task->priority(), 50000);
  EXPECT_EQ(pageNames(task), QStringList({"StpRequirementsPage", "StpAgreementPage", "StpComponentPage",
                                          "StpBrowsePage", "StpListPage", "StpRebootPage"}));
  EXPECT_EQ(wizard.window->nextButton()->text(), "Next >");
}

// A program with nothing to install says so; a setup file beside it, or a
// plug-in with tasks of its own, is something to do. (A program packed
// with a payload that does not open is tested from outside: only a packed
// program's own marker tells.)
TEST_F(WizardRunTest, NothingToInstallIsAProblemToTellTheUser)
{
  fakeSystem().arguments = {path("setup").toStdString()};
  start();
  EXPECT_EQ(zecStartupProblem(wizard, path("setup")),
            "There is nothing to install: " + path("setup") + " carries no software, and no setup file was found.");
  new TZecPlugin(wizard.window->pluginManager(), nullptr, "Other");
  EXPECT_EQ(zecStartupProblem(wizard, path("setup")), "");
  delete wizard.window;
  wizard = {};

  writeFile("setup.xml", "<setup><product>Widget</product></setup>");
  zecSetSymbol("SETUP", path("setup.xml"));
  start();
  EXPECT_EQ(zecStartupProblem(wizard, path("setup")), "");
}

TEST_F(WizardRunTest, APackedProgramAddsTheExtractionPagesAndASecondPlugInWaits)
{
  pack("Setup_German.exe", {{"readme.txt", "", "read me"}});
  TStpInstallAction* task = start();
  EXPECT_EQ(pageNames(task),
            QStringList({"StpRequirementsPage", "StpTmpPathPage", "StpAgreementPage", "StpUnpackPage",
                         "StpComponentPage", "StpBrowsePage", "StpListPage", "StpRebootPage"}));
  EXPECT_EQ(wizard.catalogueSet, "de_DE");
  EXPECT_EQ(zecLocale(), "de_DE");
  EXPECT_EQ(wizard.window->nextButton()->text(), "Weiter >");

  new TZecPlugin(wizard.window->pluginManager(), nullptr, "Other");
  wizard.window->pluginManager()->updatePriorities();
  EXPECT_EQ(task->priority(), 1000);
}

TEST_F(WizardRunTest, APackedProgramIsUnpackedIntoTheChosenFolderAndInstalled)
{
  pack("setup_pkg.exe",
       {{"config", "setup.xml",
         "<setup><product>Widget</product><version>3</version><variant/><payload><path>inst</path><midfile>mid.txt</midfile></payload>"
         "<component name=\"tool\"><handler>instexe</handler><size>0</size>"
         "<installer>tool.exe</installer></component></setup>"},
        {"midfile", "mid.txt", "Version: 3\n"},
        {"tool", "tool.exe", "program"}});
  fakeSystem().programOutcomes = {{true, winapi::System::ProgramState::exited, 0}};

  const QStringList visited = runToEnd();
  EXPECT_EQ(shutdowns, 1) << visited.join(' ').toStdString();
  for (const char* page : {"StpTmpPathPage", "StpUnpackPage", "StpListPage"})
    EXPECT_TRUE(visited.contains(page)) << page << ": " << visited.join(' ').toStdString();
  EXPECT_LT(visited.indexOf("StpTmpPathPage"), visited.indexOf("StpUnpackPage"));
  EXPECT_LT(visited.indexOf("StpUnpackPage"), visited.indexOf("StpListPage"));
  ASSERT_EQ(fakeSystem().programRuns.size(), 1u);
  const auto& run = fakeSystem().programRuns[0];
  // The payload's path below a private folder of the run in the temporary folder.
  const QString unpacked = QDir::cleanPath(QString::fromStdString(run.workingDirectory));
  const QString folder = QFileInfo(unpacked).path();
  EXPECT_EQ(QFileInfo(unpacked).fileName(), "inst");
  EXPECT_EQ(QFileInfo(folder).path(), path("tmp"));
  EXPECT_TRUE(QFileInfo(folder).fileName().startsWith("quillon-setup-")) << folder.toStdString();
  EXPECT_EQ(QString::fromStdString(run.program), unpacked + "/tool.exe");
  EXPECT_FALSE(QFileInfo::exists(folder)) << "the unpacked files and their folder are removed afterwards";
  EXPECT_FALSE(wizard.window->isVisible());
  EXPECT_EQ(registryLines(), QStringList({"HKLM\\SOFTWARE"}) + adminTestKeys())
      << "an installer program's run writes nothing else to the registry";
}

// A French user of a packed program whose setup file is still inside the
// payload: the first page is titled from it, offers no Back, and every
// text of the walk, the licence included, is English, since the wizard has
// no French wording.
TEST_F(WizardRunTest, APackedProgramSpeaksOneLanguageFromItsFirstPage)
{
  zecSetLocale("fr_FR");
  pack("setup_pkg.exe",
       {{"config", "setup.xml",
         "<setup><product>Widget</product><version>3</version><variant>Pro</variant>"
         "<payload><path>inst</path><midfile>mid.txt</midfile></payload>"
         "<agreement group=\"g\" noscroll=\"1\"><path>license_{locale}.txt</path></agreement>"
         "<component name=\"tool\"><handler>instexe</handler><size>0</size><installer>tool.exe</installer>"
         "</component></setup>"},
        {"midfile", "mid.txt", "Version: 3\n"},
        {"license_en_US", "license_en_US.txt", "Licence in English"},
        {"license_fr_FR", "license_fr_FR.txt", "Licence en fran\xc3\xa7" "ais"},
        {"tool", "tool.exe", "program"}},
       "<requirements><storage><system><peak>900000000000000</peak></system></storage></requirements>");
  fakeSystem().systemPath = path("tmp").toStdString();
  fakeSystem().programOutcomes = {{true, winapi::System::ProgramState::exited, 0}};
  QStringList seen;
  QString licence;
  const QStringList visited = runToEnd([&](TZecPluginPage* page) {
    seen << page->objectName() + ": " + wizard.window->findChild<QLabel*>("tlCaption")->text();
    if (page->objectName() == "StpRequirementsPage") {
      EXPECT_FALSE(wizard.window->backButton()->isEnabled()) << "the task's first page";
      auto* heading = page->frame()->findChild<QLabel*>("fpHead");
      ASSERT_NE(heading, nullptr);
      EXPECT_TRUE(heading->text().startsWith("Widget 3 Pro cannot be installed at this time")) << heading->text().toStdString();
      auto* message = page->frame()->findChild<QLabel*>("methodMsg");
      ASSERT_NE(message, nullptr);
      EXPECT_TRUE(message->text().contains("900 terabytes of disk space are required on the system volume"))
          << message->text().toStdString();
    }
  }, [&] {
    // The user reads the licence and accepts it (Next waits for that).
    for (QRadioButton* choice : wizard.window->findChildren<QRadioButton*>()) {
      if (!choice->isVisible() || !choice->text().startsWith("I accept") || choice->isChecked()) continue;
      if (auto* view = choice->window()->findChild<QTextBrowser*>(); view && view->isVisible())
        licence = view->toPlainText();
      choice->click();
    }
  });
  EXPECT_EQ(shutdowns, 1) << visited.join(' ').toStdString();
  EXPECT_EQ(licence, "Licence in English");
  ASSERT_FALSE(seen.isEmpty());
  EXPECT_EQ(seen.first(), "StpRequirementsPage: System Requirements for Widget 3 Pro");
  for (const QString& title : seen) EXPECT_FALSE(title.contains('{')) << title.toStdString();
}

// An msi package and an installer program installed through the whole
// wizard against the scripted system: the statistics file, the caption at
// the end, the restart asked for when the package wants one, and the one
// registry write of such a run, the setup file's value moved after the
// components.
TEST_F(WizardRunTest, PackageAndProgramAreInstalledAndARestartIsRecorded)
{
  struct Case {
    const char* name;
    winapi::msi::Result result;
    bool restartChecked;
    const char* lastCaption;  // the Next button's caption when the wizard ends
    std::size_t restarts;
  };
  const Case cases[] = {
      {"installed", 0, false, "Done", 0},
      {"restart declined", 3010, false, "Next >", 0},
      {"restart accepted", 3010, true, "Next >", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delete wizard.window;
    wizard = {};
    nextCaptions.clear();
    zecLogInstance()->close();
    QFile::remove(path("setup.log"));
    QFile::remove(path("stats.txt"));
    winapi::FakeMsi msi;
    msi.install(fakeSystem(), TStpMsiLibrary::defaultPath().toStdString());
    const QString package = path("product.msi");
    writeFile("product.msi", "");
    msi.packages[package.toStdU16String()].properties = {
        {u"ProductCode", u"{PROD}"}, {u"ProductName", u"Studio"}, {u"ProductVersion", u"1.0"}};
    msi.installs[package.toStdU16String()] = {{}, c.result};
    writeFile("tool.exe", "program");
    fakeSystem().programOutcomes = {{true, winapi::System::ProgramState::exited, 0}};
    fakeSystem().programRuns.clear();
    fakeSystem().restarts.clear();
    TRegKey staging(winapi::reg::localMachine, "Software\\Maker\\Staging");
    ASSERT_EQ(staging.create(), 0);
    ASSERT_EQ(staging.setValue("InstallDir", "C:\\Widget"), 0);
    TRegKey product(winapi::reg::localMachine, "Software\\Maker\\Widget");
    ASSERT_EQ(product.create(), 0);
    product.deleteValue("InstallDir");
    const QStringList registryBefore = registryLines();
    writeFile("setup.xml", "<setup><product>Widget</product><version>3</version><variant/>"
                           "<display_status>Always</display_status>"
                           "<component name=\"studio\"><handler>msi</handler><display_name>Studio</display_name>"
                           "<size>0</size><installer>" +
                               package.toUtf8() +
                               "</installer></component>"
                               "<component name=\"tool\"><handler>instexe</handler><size>0</size>"
                               "<installer>tool.exe</installer></component>"
                               "<post><action><moveRegistryValue><src>Software\\Maker\\Staging</src>"
                               "<dst>Software\\Maker\\{product}</dst><value>InstallDir</value>"
                               "</moveRegistryValue></action></post></setup>");
    zecSetSymbol("SETUP", path("setup.xml"));
    zecSetSymbol("stats", path("stats.txt"));
    writeFile("setup.exe", "");  // the program's folder is the root of the installer paths
    fakeSystem().arguments = {path("setup.exe").toStdString()};

    const QStringList visited = runToEnd([&](TZecPluginPage* page) {
      if (page->objectName() != "StpRebootPage") return;
      auto* box = page->frame() ? page->frame()->findChild<QCheckBox*>() : nullptr;
      ASSERT_NE(box, nullptr);
      box->setChecked(c.restartChecked);
    });
    EXPECT_EQ(shutdowns, 1) << visited.join(' ').toStdString();
    EXPECT_TRUE(visited.contains("StpListPage")) << visited.join(' ').toStdString();
    EXPECT_EQ(visited.contains("StpRebootPage"), c.result == 3010) << visited.join(' ').toStdString();
    ASSERT_EQ(msi.installCalls.size(), 1u);
    EXPECT_EQ(QString::fromStdU16String(msi.installCalls[0].package), package);
    ASSERT_EQ(fakeSystem().programRuns.size(), 1u);
    EXPECT_EQ(QString::fromStdString(fakeSystem().programRuns[0].program), path("tool.exe"));
    ASSERT_FALSE(nextCaptions.isEmpty());
    EXPECT_EQ(nextCaptions.last(), c.lastCaption);
    EXPECT_EQ(fakeSystem().restarts.size(), c.restarts);
    EXPECT_TRUE(readAll(path("stats.txt")).startsWith("# This file contains disk file usage statistics for Widget 3"))
        << readAll(path("stats.txt")).left(200).toStdString();
    QStringList registryAfter = registryBefore + adminTestKeys();
    registryAfter << "HKLM\\SOFTWARE\\Maker\\Widget: InstallDir = C:\\Widget";
    registryAfter.removeDuplicates();
    registryAfter.sort();
    QStringList written = registryLines();
    written.sort();
    EXPECT_EQ(written, registryAfter);
    TStpMsiLibrary::releaseShared();
  }
}

TEST_F(WizardRunTest, TheDocumentationIsInstalledThroughTheWholeWizard)
{
  QDir().mkpath(path("Help/sub"));
  QFile page(path("Help/sub/page.html"));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.write("<html/>");
  page.close();
  QDir().mkpath(path("product/Help"));
  TRegKey entry(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath("3"));
  ASSERT_EQ(entry.create(), 0);
  ASSERT_EQ(entry.setValue("VALDRUNE_INSTALL_LOCATION", path("product")), 0);
  QFile setupFile(path("setup.xml"));
  ASSERT_TRUE(setupFile.open(QIODevice::WriteOnly));
  setupFile.write("<setup><product>Widget</product><version>3</version><variant/>"
                  "<component name=\"docs\"><handler>svdocsinstaller</handler><size>0</size><srcdir>" +
                  path("Help").toUtf8() + "</srcdir></component></setup>");
  setupFile.close();
  zecSetSymbol("SETUP", path("setup.xml"));
  fakeSystem().arguments = {path("setup.exe").toStdString()};

  const QStringList visited = runToEnd();
  EXPECT_EQ(shutdowns, 1) << visited.join(' ').toStdString();
  EXPECT_TRUE(visited.contains("StpGetDestinationPage")) << visited.join(' ').toStdString();
  EXPECT_EQ(readAll(path("product/Help/sub/page.html")), "<html/>");
  QString recorded;
  TRegKey check(winapi::reg::localMachine, TStpSorvikDocsHandler::registryPath("3"), winapi::reg::read);
  ASSERT_EQ(check.open(), 0);
  EXPECT_EQ(check.queryValue("SORVIKDOCS_INSTALL_LOCATION", recorded), 0);
  EXPECT_EQ(recorded, path("product/Help"));
  EXPECT_FALSE(wizard.window->isVisible());
}

}  // namespace
}  // namespace quillon::test
