// The setup plug-in object and its install task: whether a payload is
// looked for, the page order that follows, the priority, the images and
// the clean-up of unpacked files.
#include "setup/framework/images.h"
#include "setup/plugin/install_action.h"
#include "setup/plugin/setup_images.h"
#include "setup/plugin/setup_plugin.h"
#include "setup/plugin/tests/page_fixture.h"

#include <QFileInfo>

namespace quillon::test {
namespace {

class InstallActionTest : public PageTest {
protected:
  InstallActionTest()
  {
    qInitImages_plugins_setup_qrc();
    wizard = std::make_unique<TZecPluginManager>(nullptr, "setupwizard", 0, QStringList());
  }
  ~InstallActionTest() override { wizard.reset(); }

  // The packed program copied to `name` in the test folder, made argument 0.
  QString runAs(const QString& name)
  {
    makePayload({{"a.txt", "", "alpha"}});
    const QString program = path(name);
    if (program != path("pkg.exe")) {
      EXPECT_TRUE(QFile::copy(path("pkg.exe"), program));
    }
    fakeSystem().arguments = {program.toStdString()};
    return program;
  }
  QStringList pageNames(TZecPluginAction* task) const
  {
    QStringList names;
    for (TZecPluginPage* page : task->pages()) names << page->objectName();
    return names;
  }

  std::unique_ptr<TZecPluginManager> wizard;
};

TEST_F(InstallActionTest, PayloadIsLookedForUnlessTheProgramIsNamedExactlySetupExe)
{
  const QStringList withPayload = {"StpRequirementsPage", "StpTmpPathPage", "StpAgreementPage", "StpUnpackPage",
                                   "StpComponentPage",    "StpBrowsePage",  "StpListPage",      "StpRebootPage"};
  const QStringList without = {"StpRequirementsPage", "StpAgreementPage", "StpComponentPage",
                               "StpBrowsePage",       "StpListPage",      "StpRebootPage"};
  struct Case {
    const char* program;
    bool payload;
  } cases[] = {{"pkg.exe", true}, {"setup.exe", false}, {"SETUP.EXE", true}, {"setup.EXE", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    runAs(c.program);
    TStpPlugin setupPlugin(wizard.get());
    TStpInstallAction* task = setupPlugin.installAction();
    EXPECT_EQ(pageNames(task), c.payload ? withPayload : without);
    EXPECT_EQ(task->payload() != nullptr, c.payload);
    EXPECT_EQ(task->symbolObject("__payload__"), static_cast<void*>(task->payload()));
    EXPECT_NE(task->symbolQObject("FreeSpaceMonitors"), nullptr);
    EXPECT_EQ(task->page("StpRequirementsPage")->requests(),
              QStringList(c.payload ? "StpTmpPathPage" : "StpAgreementPage"));
    EXPECT_EQ(task->page("StpAgreementPage")->requests(),
              QStringList(c.payload ? "StpUnpackPage" : "StpComponentPage"));
    EXPECT_TRUE(logged(c.payload ? "stpinstall payload loaded" : "stpinstall payload not loaded"));
    EXPECT_EQ(stpSetupManager(&setupPlugin), setupPlugin.setupManager());
    EXPECT_EQ(setupPlugin.setupManager()->action(), task);
  }
}

TEST_F(InstallActionTest, AProgramWithoutAnArchiveHasNoPayload)
{
  QFile plain(path("tool.exe"));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("just a program");
  plain.close();
  fakeSystem().arguments = {path("tool.exe").toStdString()};
  TStpPlugin setupPlugin(wizard.get());
  EXPECT_EQ(setupPlugin.installAction()->payload(), nullptr);
  EXPECT_EQ(setupPlugin.installAction()->pageCount(), 6);
}

TEST_F(InstallActionTest, SetupAloneIsImperative)
{
  fakeSystem().arguments = {"setup.exe"};
  TStpPlugin setupPlugin(wizard.get());
  setupPlugin.installAction()->updatePriority();
  EXPECT_EQ(setupPlugin.installAction()->priority(), 50000);
  TZecPlugin other(wizard.get(), nullptr, "Other");
  setupPlugin.installAction()->updatePriority();
  EXPECT_EQ(setupPlugin.installAction()->priority(), 1000);
}

TEST_F(InstallActionTest, TextsAreSubstitutedAgainstTheSetupManager)
{
  fakeSystem().arguments = {"setup.exe"};
  TStpPlugin setupPlugin(wizard.get());
  setupPlugin.setupManager()->setSymbol("product", "Widget");
  setupPlugin.setupManager()->setSymbol("version", "2");
  setupPlugin.setupManager()->setSymbol("variant", "");
  TStpInstallAction task(&setupPlugin);
  EXPECT_EQ(task.title(), "Welcome to Widget 2 Setup");
  EXPECT_EQ(task.listName(), "Install Software");
  EXPECT_EQ(task.icon().size(), QSize(32, 32));
}

TEST_F(InstallActionTest, UnpackedFilesAreRemovedUnlessTheUserKeepsThem)
{
  for (const int keep : {0, 1}) {
    SCOPED_TRACE(keep);
    runAs("pkg.exe");
    const QString out = path(QStringLiteral("out%1").arg(keep));
    QDir().mkpath(out);
    {
      TStpPlugin setupPlugin(wizard.get());
      TStpInstallAction* task = setupPlugin.installAction();
      task->setIntSetting("tmp_remove_files", keep, true);
      ASSERT_TRUE(task->payload()->unpack(TStr(), TStr(out)));
      ASSERT_TRUE(QFileInfo::exists(out + "/a.txt"));
    }
    EXPECT_EQ(QFileInfo::exists(out + "/a.txt"), keep != 0);
  }
}

TEST_F(InstallActionTest, ImagesAreOfferedByName)
{
  qInitImages_plugins_setup_qrc();
  for (const QString& name : stpImageNames()) {
    SCOPED_TRACE(name.toStdString());
    const QPixmap image = zecLoadPixmap(name);
    const bool sidebar = name == "sidebar.png";
    EXPECT_EQ(image.size(), sidebar ? QSize(162, 312) : QSize(32, 32));
    EXPECT_EQ(image.hasAlphaChannel(), !sidebar);
  }
  EXPECT_TRUE(zecLoadPixmap("setup_unknown.png").isNull());
  qCleanupImages_plugins_setup_qrc();
  EXPECT_TRUE(zecLoadPixmap("setup.png").isNull());
  qInitImages_plugins_setup_qrc();
}

}  // namespace
}  // namespace quillon::test
