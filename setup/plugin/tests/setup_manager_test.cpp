/*
 * Checks how the setup manager turns a setup.xml into symbols, page texts and handlers, and how it
 * runs those handlers. Most tests write a small file through load(), which returns a configured
 * manager, and then question it or its handlers. For the install run, a scripted handler takes its
 * state and outcome from its own XML element and records each install in one list shared by all
 * managers, so that list has to be cleared before each run. Values are worked out when asked for,
 * which lets a test change the locale or a symbol after loading.
 */
#include "setup/framework/reg_key.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/setup_manager.h"
#include "setup/testing/setup_test.h"
#include "testing/source_tree.h"
#include "testing/tree_copy.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>

#include <filesystem>
#include <memory>

namespace {

using quillon::test::SetupTest;

// A handler whose state and install outcome its component gives:
// <test status="4" setup="ok" first="1"/>. Each install is recorded.
class TestHandler : public TStpHandler {
public:
  // The "first" mark is read during construction because the manager needs the order of the
  // handlers before it installs any.
  TestHandler(TZecXmlNode* node, TStpManager* manager) : TStpHandler(node, manager, QStringLiteral("test"))
  {
    setRunsFirst(node->child("test")->attribute("first") == "1");
  }
  int status() override
  {
    const QString given = configNode()->child("test")->attribute("status");
    // The given status counts only while nothing else has been set; otherwise it would hide the
    // result that setup() stores.
    if (!given.isEmpty() && status_ == STP::Unknown) status_ = given.toInt();
    return status_;
  }
  bool setup() override
  {
    // Recorded before the outcome is known, so a failed install is in the list as well.
    installed() << name();
    // Only "ok" succeeds. A component without the attribute fails when it is installed.
    const bool ok = configNode()->child("test")->attribute("setup") == "ok";
    setStatus(ok ? STP::Done : STP::Failed);
    return ok;
  }
  static QStringList& installed()
  {
    // One list for the whole process: it outlives the managers and the tests.
    static QStringList names;
    return names;
  }
};

TStpHandler* makeDefault(TStpManager* manager, TZecXmlNode* node)
{
  return new TStpHandler(node, manager, QStringLiteral("default"));
}

TStpHandler* makeTest(TStpManager* manager, TZecXmlNode* node) { return new TestHandler(node, manager); }

class SetupManagerTest : public SetupTest {
protected:
  // Factories are registered for the class, not for one manager, so they have to be in place
  // before load() creates one. The log is opened for logLines(), which reads it back.
  SetupManagerTest()
  {
    TStpManager::registerHandlerFactory("default", makeDefault);
    TStpManager::registerHandlerFactory("test", makeTest);
    TestHandler::installed().clear();
    zecLogInstance()->open(path("setup.log"));
  }

  // A manager rooted in the test's folder with `xml` as its setup.xml.
  std::unique_ptr<TStpManager> load(const QByteArray& xml)
  {
    QFile file(path("setup.xml"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    // Closing writes out what is still buffered; the manager opens the same file a moment later.
    file.close();
    auto manager = std::make_unique<TStpManager>(nullptr, path(""));
    // An empty path tells the manager to look for setup.xml itself, which leads it to the root
    // path given above.
    manager->setConfigPath(QString());
    return manager;
  }
  static QStringList names(const TStpManager& manager)
  {
    QStringList list;
    for (int i = 0; i < manager.handlerCount(); ++i) list << manager.handler(i)->name();
    return list;
  }
  QStringList logLines() const
  {
    return QString::fromLocal8Bit(readAll(path("setup.log"))).split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(SetupManagerTest, ComponentsBecomeHandlers)
{
  // The working directory holds no setup.xml: the root path's is used.
  auto manager = load("<setup><variant/><product>Studio</product>"
                      "<component name='a'><handler>test</handler><group>g</group></component>"
                      "<component name='b'/>"
                      "<component name='c'><handler>nosuchkind</handler><group>g</group></component>"
                      "<component name='d'><cpu_architecture>ia64</cpu_architecture><group/></component>"
                      "<component name='e'><cpu_architecture>amd64 ia32</cpu_architecture><group/></component>"
                      "</setup>");
  EXPECT_TRUE(manager->isConfigured());
  // "c" names a kind without a factory and "d" is for another processor, so neither gets a
  // handler. "e" lists two processors, and one match is enough. "b" names no kind and gets the
  // default one.
  EXPECT_EQ(names(*manager), (QStringList{"a", "b", "e"}));
  EXPECT_EQ(manager->handler(0)->objectName(), "test");
  EXPECT_EQ(manager->handler(1)->objectName(), "default");
  EXPECT_EQ(manager->groupCount(), 2);
  EXPECT_EQ(manager->symbol("variant"), "");
  // An empty element is a value: the symbol is empty but not null, which sets it apart from one
  // that was not given.
  EXPECT_FALSE(manager->symbol("variant").isNull());
  EXPECT_EQ(manager->symbol("product"), "Studio");
  // An index past the end gives null, so callers need not check the count first.
  EXPECT_EQ(manager->handler(9), nullptr);

  auto plain = load("<setup><component><display_name>{product} {variant}</display_name></component>"
                    "<product>Studio</product></setup>");
  // <product> stands after the component and is still filled in, so the replacement does not
  // depend on the order in the file. A reference without a value stays as written.
  EXPECT_EQ(plain->handler(0)->displayName(), "Studio {variant}");
}

TEST_F(SetupManagerTest, ABrokenSetupFileLeavesTheManagerUnconfigured)
{
  const QByteArray whole = "<setup><component name='a'><handler>test</handler></component>"
                           "<component name='b'><handler>test</handler></component></setup>";
  struct Case {
    const char* name;
    QByteArray xml;
    bool directory;
    const char* error;
  };
  // The truncated file is cut just before "b" and holds a complete "a". Still no handler may
  // remain: a file that does not read to its end must not install a part of the product.
  const Case cases[] = {
      {"truncated", whole.left(whole.indexOf("<component name='b'")), false, "no element found"},
      {"malformed", "<setup><component name='a'></setup>", false, "mismatched tag"},
      {"unreadable", "", true, "Could not open file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The row before may have left a file or a folder of this name; one of the two calls removes
    // it and the other fails without effect.
    QFile::remove(path("setup.xml"));
    QDir(path("")).rmdir("setup.xml");
    std::unique_ptr<TStpManager> manager;
    if (c.directory) {
      // A folder in place of the file cannot be opened for reading even by root, whom file
      // permissions would not stop.
      QDir(path("")).mkdir("setup.xml");
      manager = std::make_unique<TStpManager>(nullptr, path(""));
      manager->setConfigPath(QString());
    } else {
      manager = load(c.xml);
    }
    EXPECT_FALSE(manager->isConfigured());
    EXPECT_EQ(manager->handlerCount(), 0);
    EXPECT_EQ(manager->configNode(), nullptr);
    EXPECT_TRUE(manager->lastError().contains(c.error)) << manager->lastError().toStdString();
    // A run without handlers gives 2, the same number as a finished run, so a caller has to ask
    // isConfigured() to notice a broken file.
    EXPECT_EQ(manager->start(), 2);  // nothing to install, nothing run
    EXPECT_TRUE(TestHandler::installed().isEmpty());
  }
  QDir(path("")).rmdir("setup.xml");
  auto good = load(whole);
  EXPECT_EQ(good->handlerCount(), 2);
  EXPECT_TRUE(good->lastError().isNull());
}

TEST_F(SetupManagerTest, ValuesFollowTheLocale)
{
  auto manager = load("<setup><welcome><greeting>Hi</greeting></welcome>"
                      "<component><display_name>Tools</display_name>"
                      "<locale name='de_DE'><display_name>Werkzeuge</display_name></locale></component></setup>");
  TStpHandler* h = manager->handler(0);
  struct Case {
    const char* locale;
    const char* shown;
  };
  // A <locale> block is used only for its full name: "de_DE" gets the German text, while "de_AT"
  // and "de" get the plain one.
  for (const Case& c : {Case{"de_DE", "Werkzeuge"}, Case{"de_AT", "Tools"}, Case{"de", "Tools"}}) {
    zecSetLocale(c.locale);
    EXPECT_EQ(manager->configValue(h->configNode(), "display_name", "x"), c.shown) << c.locale;
  }
  zecSetLocale("de_DE");
  // The raw value passes over the locale blocks even though de_DE is set.
  EXPECT_EQ(h->rawValue("display_name"), "Tools");
  // The fallback comes back when the component lacks the element, and pageValue() below does the
  // same when the whole page element is absent.
  EXPECT_EQ(h->value("missing", "fallback"), "fallback");
  EXPECT_EQ(manager->pageValue("welcome", "greeting", "Hello"), "Hi");
  EXPECT_EQ(manager->pageValue("agreement", "greeting", "Hello"), "Hello");
  EXPECT_TRUE(manager->hasConfigChild("welcome"));
  EXPECT_FALSE(manager->hasConfigChild("agreement"));
}

// A setting's references: the component first, then the manager's
// symbols, then the global ones (what "-p name=value" sets); unknown names
// stay.
TEST_F(SetupManagerTest, SettingsReachTheCommandLinesSymbols)
{
  auto manager = load("<setup><component><where>/opt</where>"
                      "<command_line>{prefix} {where} {product-name} {nowhere}</command_line></component></setup>");
  TStpHandler* h = manager->handler(0);
  zecSetSymbol("prefix", "/srv/quillon");
  zecSetSymbol("product-name", "global");
  // "product-name" is now set in both places, and the manager's value has to win over the global
  // one.
  manager->setSymbol("product-name", "Quillon");
  EXPECT_EQ(h->value("command_line"), "/srv/quillon /opt Quillon {nowhere}");
  // Raw refers to the locale only; symbols are replaced here too.
  EXPECT_EQ(h->rawValue("command_line"), "/srv/quillon /opt Quillon {nowhere}");
}

// The sample setup file, with every element and key the plug-in reads, read
// as the installer reads it: symbols, components, pages and their keys.
TEST_F(SetupManagerTest, TheSampleSetupFileReadsWhole)
{
  // The real kinds are mapped to the plain handler, so the test covers the reading alone and needs
  // none of the installer files that the sample names.
  for (const char* kind : {"instexe", "msi", "msiRuntime", "svdocsinstaller"})
    TStpManager::registerHandlerFactory(kind, makeDefault);
  zecSetLocale("en_US");
  TStpManager manager(nullptr, path(""));
  // A copy: the manager refuses a setup file others could change, and the
  // checkout's folders may be open to its group.
  const std::filesystem::path sample = quillon::test::copyWithModes(
      quillon::test::sourcePath("setup/plugin/tests/data/setup_sample.xml"), path("setup_sample.xml").toStdString());
  manager.setConfigPath(QString::fromStdString(sample.string()));
  ASSERT_NE(manager.configNode(), nullptr) << manager.lastError().toStdString();
  EXPECT_TRUE(manager.lastError().isNull());

  const struct {
    const char* name;
    const char* value;
  } symbols[] = {{"title", "Quillon Setup"}, {"product", "Quillon"}, {"version", "2.1.3"},
                 {"variant", "Studio"},      {"osversion", "6.1"},   {"sidebar", "sidebar.png"},
                 {"root", "media"},          {"display_status", "Always"}};
  for (const auto& s : symbols) EXPECT_EQ(manager.symbol(s.name), s.value) << s.name;

  // The component for another processor makes no handler.
  ASSERT_EQ(names(manager), QStringList({"tools", "app", "runtime", "docs"}));
  EXPECT_EQ(manager.groupCount(), 1);
  TStpHandler* tools = manager.handler(0);
  TStpHandler* app = manager.handler(1);
  TStpHandler* runtime = manager.handler(2);
  TStpHandler* docs = manager.handler(3);
  EXPECT_EQ(tools->displayName(), "Quillon tools");
  EXPECT_EQ(tools->description(), "The command-line tools");
  EXPECT_EQ(tools->group(), "tools");
  EXPECT_EQ(tools->uiStyle(), 3);
  EXPECT_EQ(tools->role(), 2);
  EXPECT_TRUE(tools->failShort());
  // Set after the file was read, so the next line also shows that the command line is filled in
  // when it is asked for.
  zecSetSymbol("prefix", "/opt/quillon");
  EXPECT_EQ(tools->value("command_line"), "--prefix /opt/quillon");
  EXPECT_EQ(tools->value("installer"), "tools/install.sh");
  EXPECT_EQ(app->displayName(), "Quillon Studio");
  EXPECT_EQ(app->uiStyle(), 2);
  EXPECT_EQ(app->value("type"), "install");
  EXPECT_EQ(app->value("pkgdif_state_action"), "fail");
  EXPECT_TRUE(runtime->isDisabled());
  EXPECT_FALSE(app->isDisabled());
  EXPECT_EQ(runtime->role(), 3);
  EXPECT_EQ(runtime->value("version"), "3.1");
  EXPECT_EQ(docs->rawValue("filecount"), "340");
  EXPECT_EQ(docs->rawValue("srcdir"), "Help");

  EXPECT_EQ(manager.pageValue("browser", "heading", ""), "Where should Quillon go?");
  EXPECT_EQ(manager.pageValue("browser", "filter", ""), "Folders (*)");
  EXPECT_EQ(manager.pageValue("chooser", "heading", ""), "Choose the parts of Quillon to install");
  EXPECT_EQ(manager.pageValue("requirements", "heading", ""), "Quillon 2.1.3 needs more room");
  // A dotted key walks down nested elements: storage, then install, then peak.
  EXPECT_EQ(manager.pageValue("requirements", "storage.install.peak", ""), "104857600");
  EXPECT_EQ(manager.pageValue("requirements", "storage.temp.peak", ""), "52428800");
  EXPECT_EQ(manager.rawValue(manager.configNode(), "post.action.moveRegistryValue.dst", ""),
            "Software\\Quillon\\2.1.3");
  EXPECT_EQ(manager.rawValue(manager.configNode(), "payload.midfile", ""), "mid.txt");
  EXPECT_EQ(manager.rawValue(manager.configNode(), "documentation_url", ""), "https://quillon.example/docs");
  TZecXmlNode* agreement = manager.configNode()->find("agreement");
  EXPECT_EQ(agreement->attribute("group"), "agreement");
  EXPECT_EQ(manager.configValue(agreement, "text_agree", ""), "I accept the licence of Quillon");
  EXPECT_EQ(manager.configNode()->child("version")->attribute("ignorePoint"), "True");

  // The same handlers and nodes now answer in German; nothing is loaded again.
  zecSetLocale("de_DE");
  EXPECT_EQ(tools->displayName(), "Quillon-Werkzeuge");
  EXPECT_EQ(manager.pageValue("chooser", "heading", ""), "Teile von Quillon wählen");
  EXPECT_EQ(manager.configValue(agreement, "text_agree", ""), "Ich nehme die Lizenz an");
  // The sample gives no German text for this key, so the plain one is used key by key, not for the
  // whole page.
  EXPECT_EQ(manager.configValue(agreement, "text_reject", ""), "I do not accept it");
}

TEST_F(SetupManagerTest, StylesRolesAndFailures)
{
  struct Case {
    const char* component;
    int style;
    int role;
    bool failShort;
  };
  // Without any settings a component gets style 2 and role 4. The style can stand as an attribute
  // or as text. "Silent" with a capital is not recognised and falls back to 2, where "silent"
  // gives 4.
  const Case cases[] = {
      {"", 2, 4, false},
      {"<ui style='silent'/><role>none</role><fail>short</fail>", 4, 1, true},
      {"<ui>quiet</ui><role>system</role><fail>long</fail>", 3, 2, false},
      {"<ui>Silent</ui><role>support</role>", 2, 3, false},
      {"<ui>none</ui><role>Product</role>", 1, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    auto manager = load(QByteArray("<setup><component>") + c.component + "</component></setup>");
    TStpHandler* h = manager->handler(0);
    EXPECT_EQ(h->uiStyle(), c.style);
    // Styles 1 and 2 are shown to the user; quiet (3) and silent (4) are hidden.
    EXPECT_EQ(h->isVisible(), c.style < 3);
    EXPECT_EQ(h->role(), c.role);
    EXPECT_EQ(h->failShort(), c.failShort);
  }
}

TEST_F(SetupManagerTest, ErrorTexts)
{
  auto manager = load("<setup><component/></setup>");
  TStpHandler* h = manager->handler(0);
  fakeSystem().systemMessages[5] = "Access is denied.";
  // This text is the handler's own and needs no system message; the one for 5 comes from the
  // system.
  EXPECT_EQ(h->errorText(2), "The specified installer could not be found.");
  EXPECT_EQ(h->errorText(5), "Access is denied.");
  EXPECT_EQ(h->errorText(1234), "Unknown error code: (1234)");
  // The real Linux system has no Windows message texts, so the same code 5 ends in the general
  // wording.
  winapi::LinuxSystem real;
  winapi::System* previous = winapi::setSystem(&real);
  EXPECT_EQ(h->errorText(5), "Unknown error code: (5)");
  // Put back before `real` goes out of scope, as the fixture still uses the fake system.
  winapi::setSystem(previous);
}

TEST_F(SetupManagerTest, DirectivesDecideAndLog)
{
  auto manager = load("<setup><product>Studio</product><component><display_name>Tools</display_name>"
                      "<older>install</older><newer>hold</newer><same>refuse</same></component></setup>");
  TStpHandler* h = manager->handler(0);
  QSignalSpy messages(h, &TStpHandler::exceptionMessage);
  // The element in the setup file outranks the default in the second argument: "install" is obeyed
  // though the default says "fail".
  EXPECT_EQ(h->directive("older", "fail", "older version", "m", "Ctx"), STP::ToInstall);
  // There is no <missing> element, so the default "hold" decides. The component is left alone and
  // counts as done.
  EXPECT_EQ(h->directive("missing", "hold", "newer version", "m", "Ctx"), STP::Done);
  EXPECT_EQ(messages.count(), 0);
  EXPECT_FALSE(h->isAborted());
  // "refuse" is neither install nor hold and ends as a failure; the default "install" does not
  // step in for an unknown word. Only this outcome sends a message and aborts the handler.
  EXPECT_EQ(h->directive("same", "install", "same version", "{product} is installed", "Ctx"), STP::Failed);
  ASSERT_EQ(messages.count(), 1);
  EXPECT_EQ(h->message(), "Studio is installed");
  EXPECT_TRUE(h->isAborted());
  EXPECT_EQ(h->status(), STP::Failed);
  const QStringList lines = logLines();
  for (const char* text : {"Installing \"Tools\" as directed. (older version)",
                           "Not Installing \"Tools\" as directed. (newer version)",
                           "Failing \"Tools\" as directed. (same version)"})
    EXPECT_EQ(lines.filter(text).size(), 1) << text;
}

TEST_F(SetupManagerTest, ComponentFilesAreSearchedInOrder)
{
  QDir().mkpath(path("app"));
  QDir().mkpath(path("media/disk"));
  QDir().mkpath(path("browse"));
  // The argument names the program without a suffix, while the file on disk is app/setup.exe. The
  // program directory has to come out as "app" all the same.
  fakeSystem().arguments = {path("app/setup").toStdString()};
  QFile(path("app/setup.exe")).open(QIODevice::WriteOnly);
  for (const char* file : {"app/both.msi", "both.msi", "root.msi", "media/disk/media.msi", "browse/browsed.msi"})
    QFile(path(file)).open(QIODevice::WriteOnly);

  auto plain = load("<setup><component/></setup>");
  TStpHandler* h = plain->handler(0);
  // both.msi exists in the program directory and in the root path, so the result shows which is
  // searched first.
  EXPECT_EQ(h->resolvePath("both.msi"), path("app/both.msi"));  // the program directory first
  EXPECT_EQ(h->resolvePath("root.msi"), path("root.msi"));
  EXPECT_EQ(h->resolvePath("missing.msi"), path("missing.msi"));  // the root path's, though missing

  auto rooted = load("<setup><root>media/disk</root><component/></setup>");
  // Stands for the folder chosen on the browse page, which is one of the places searched.
  rooted->setSymbol("browsepath", path("browse"));
  h = rooted->handler(0);
  EXPECT_EQ(h->resolvePath("media.msi"), path("media/disk/media.msi"));
  EXPECT_EQ(h->resolvePath("browsed.msi"), path("browse/browsed.msi"));
  // Unlike the manager without <root> above, this one gives an empty path for a file found
  // nowhere.
  EXPECT_EQ(h->resolvePath("missing.msi"), "");
}

TEST_F(SetupManagerTest, TheInstallRun)
{
  const char* post = "<post><action><moveRegistryValue><src>Software\\Old</src><dst>Software\\New</dst>"
                     "<value>Path</value></moveRegistryValue></action></post>";
  struct Case {
    const char* name;
    const char* components;
    int result;
    QStringList installed;
  };
  // "rt" runs first and is installed, but "docs" is only support and is left out without a product
  // component. A handler already failed at the start (status 5) stops everything with 0. A short
  // failure ends the run with 3 before "y". Otherwise a failure lets the rest go on, and "z",
  // already at status 4, is not installed again. A plain default handler has nothing to run, which
  // gives 0.
  const Case cases[] = {
      {"no product component", "<component name='rt'><handler>test</handler><role>system</role><test first='1' setup='ok'/></component>"
       "<component name='docs'><handler>test</handler><role>support</role><test setup='ok'/></component>", 2, {"rt"}},
      {"failed before the run", "<component name='x'><handler>test</handler><test status='5' setup='ok'/></component>"
       "<component name='y'><handler>test</handler><test setup='ok'/></component>", 0, {}},
      {"a short failure stops the run", "<component name='x'><handler>test</handler><fail>short</fail><test setup='no'/></component>"
       "<component name='y'><handler>test</handler><fail>short</fail><test setup='no'/></component>", 3, {"x"}},
      {"the run goes on", "<component name='x'><handler>test</handler><test setup='no'/></component>"
       "<component name='y'><handler>test</handler><test setup='ok'/></component>"
       "<component name='z'><handler>test</handler><test status='4'/></component>", 2, {"x", "y"}},
      {"the default kind fails", "<component name='d'/>", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestHandler::installed().clear();
    {
      // The block closes both keys before the manager runs. The target key has to exist, because
      // the post action does not create it.
      TRegKey old(winapi::reg::localMachine, "Software\\Old");
      ASSERT_EQ(old.create(), 0);
      // The row's own name is the value, so one left by the row before cannot pass for this row's.
      old.setValue("Path", c.name);
      TRegKey fresh(winapi::reg::localMachine, "Software\\New");
      ASSERT_EQ(fresh.create(), 0);
    }
    auto manager = load(QByteArray("<setup>") + c.components + post + "</setup>");
    EXPECT_EQ(manager->start(), c.result);
    EXPECT_EQ(TestHandler::installed(), c.installed);
    TRegKey moved(winapi::reg::localMachine, "Software\\New");
    ASSERT_EQ(moved.open(), 0);
    QString value;
    EXPECT_EQ(moved.queryValue("Path", value), 0);  // the post action runs whatever the result
    EXPECT_EQ(value, c.name);
  }
}

TEST_F(SetupManagerTest, ThePostActionCreatesNothing)
{
  TRegKey old(winapi::reg::localMachine, "Software\\Old");
  ASSERT_EQ(old.create(), 0);
  old.setValue("Path", "C:\\Tools");
  auto manager = load("<setup><post><action><moveRegistryValue><src>Software\\Old</src><dst>Software\\Absent</dst>"
                      "<value>Path</value></moveRegistryValue></action></post></setup>");
  EXPECT_EQ(manager->start(), 2);
  TRegKey absent(winapi::reg::localMachine, "Software\\Absent");
  // Opening does not create a key, so failure here means that the post action did not make one
  // either.
  EXPECT_NE(absent.open(), 0);
}

TEST_F(SetupManagerTest, TheSidebarImageIsInlineOrAFileFound)
{
  QDir().mkpath(path("media"));
  QFile(path("side.png")).open(QIODevice::WriteOnly);
  QFile(path("media/mediaside.png")).open(QIODevice::WriteOnly);
  struct Case {
    QByteArray elements;
    QString image;
  };
  // Text starting with "PNG:" is the image itself and is passed on unchanged. A file name becomes
  // a full path if the file is found below the root path or the <root> folder; "gone.png" is found
  // nowhere and comes back as written. Without the element the result is empty.
  const Case cases[] = {
      {"<sidebar>PNG:89504e47</sidebar>", "PNG:89504e47"},
      {"<sidebar>side.png</sidebar>", path("side.png")},  // below the root path
      {"<sidebar>mediaside.png</sidebar><root>" + path("media").toUtf8() + "</root>", path("media/mediaside.png")},
      {"<sidebar>gone.png</sidebar>", "gone.png"},
      {"", QString()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elements.toStdString());
    EXPECT_EQ(load("<setup>" + c.elements + "</setup>")->sidebarImage(), c.image);
  }
}

TEST_F(SetupManagerTest, BackgroundTakesEffectOnceThenOnChange)
{
  auto manager = load("<setup/>");
  QSignalSpy changes(manager.get(), &TStpManager::sigBackground);
  // The first call signals in any case, as no state has been announced yet; after that only a
  // change does. Of the five calls the first, third and last signal: on, off, on.
  for (bool enable : {true, true, false, false, true}) manager->background(enable);
  ASSERT_EQ(changes.count(), 3);
  EXPECT_TRUE(changes[0].first().toBool());
  EXPECT_FALSE(changes[1].first().toBool());
  EXPECT_TRUE(changes[2].first().toBool());
}

}  // namespace
