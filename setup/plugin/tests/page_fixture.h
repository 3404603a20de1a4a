#pragma once
// The fixture of the setup page tests: a wizard (plug-in manager, page
// stack, the plug-in "Setup" offering its setup manager, one task holding
// the free-space monitors) with a log and setup files in the test's folder,
// a handler kind "test" whose state and install outcome its component
// gives, and the real installer-program kind "instexe".

#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/payload_format.h"
#include "setup/framework/plugin_widget.h"
#include "setup/framework/resource_monitor.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/xml_node.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/program_handlers.h"
#include "setup/plugin/setup_manager.h"
#include "setup/testing/setup_test.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

namespace quillon::test {

// <test status="4" setup="ok"/>: the state before the run (Unknown when
// not given) and whether the install succeeds.
class TestHandler : public TStpHandler {
public:
  TestHandler(TZecXmlNode* node, TStpManager* manager) : TStpHandler(node, manager, QStringLiteral("test")) {}
  int status() override
  {
    const QString given = configNode()->child("test")->attribute("status");
    if (!given.isEmpty() && status_ == STP::Unknown) status_ = given.toInt();
    return status_;
  }
  bool setup() override
  {
    const bool ok = configNode()->child("test")->attribute("setup") == "ok";
    setStatus(ok ? STP::Done : STP::Failed);
    return ok;
  }
};

// A page that only takes part.
class StubPage : public TZecPluginPage {
public:
  StubPage(TZecPluginAction* action, const QString& name) : TZecPluginPage(action, name, name, nullptr) {}
};

class PageTest : public SetupTest {
protected:
  PageTest()
  {
    zecSetSymbol(QStringLiteral("log"), path(QStringLiteral("setup.log")));
    TStpManager::registerHandlerFactory("test", [](TStpManager* m, TZecXmlNode* n) -> TStpHandler* {
      return new TestHandler(n, m);
    });
    TStpManager::registerHandlerFactory("instexe", stpCreateInstExeHandler);
    plugins = std::make_unique<TZecPluginManager>(nullptr, "wizard", 0, QStringList());
    plugin = new TZecPlugin(plugins.get(), nullptr, "Setup");
    setup = new TStpManager(plugin, path(""));
    plugin->setSymbolQObject(QStringLiteral("SetupManager"), setup);
    newTask();
  }

  // A new task of the plug-in on a new page stack; it becomes `action`.
  void newTask()
  {
    widget_.reset();
    action = new TZecPluginAction(plugin, QStringLiteral("SetupInstallAction%1").arg(++tasks_));
    plugin->addAction(action);
  }

  // Writes `xml` as the setup file and loads it.
  void load(const QByteArray& xml)
  {
    QFile file(path("setup.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    setup->setConfigPath(path("setup.xml"));
  }

  // One free-space monitor per volume of the fake, offered to the pages.
  TZecFreeDiskSpaceMonitorCollection* addMonitors()
  {
    auto* monitors = new TZecFreeDiskSpaceMonitorCollection(action);
    action->setSymbolQObject(QStringLiteral("FreeSpaceMonitors"), monitors);
    return monitors;
  }

  TZecPluginWidget& widget()
  {
    if (!widget_) widget_ = std::make_unique<TZecPluginWidget>(nullptr, "fpPluginWidget", plugins.get());
    return *widget_;
  }
  TZecPluginPage* shownPage() const
  {
    auto* frame = widget_ ? qobject_cast<TZecFrame*>(widget_->currentWidget()) : nullptr;
    return frame ? frame->page() : nullptr;
  }
  // Starts the task on its first page.
  void startTask()
  {
    widget().changeTask(action);
    widget().next();
  }

  QStringList logLines() const
  {
    return QString::fromLocal8Bit(readAll(path(QStringLiteral("setup.log")))).split('\n', Qt::SkipEmptyParts);
  }
  // A file of a payload: its entry name, the path it is stored and unpacked
  // under (empty: the name) and its bytes.
  struct PayloadFile {
    QString name;
    QString stored;
    QByteArray bytes;
  };
  // An opened payload archive "pkg.exe" holding `files` in one group "g";
  // the files are written under "src" first.
  std::unique_ptr<TPayload> makePayload(const std::vector<PayloadFile>& files)
  {
    QDir(path("")).mkpath("src");
    QByteArray field(48, '\0');
    const std::string marker = payloadMarkerText();
    std::memcpy(field.data(), marker.data(), marker.size());
    std::vector<PayloadFile> all = files;
    all.push_back({"stub.bin", "", "STUB:" + field});
    for (const PayloadFile& f : all) {
      QFile file(path("src/" + (f.stored.isEmpty() ? f.name : f.stored)));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(f.bytes);
    }
    TPayload packer{TStr("mTjUyzQ")};
    packer.setSearchPath(TStr(path("src/")));
    packer.setStubName(TStr("stub.bin"));
    EXPECT_TRUE(packer.addGroup(TStr("g"), TStr(), TStr()));
    for (const PayloadFile& f : files) EXPECT_TRUE(packer.addFile(TStr(f.name), TStr(f.stored), TStr("g")));
    EXPECT_TRUE(packer.write(TStr(path("pkg.exe"))));
    auto payload = std::make_unique<TPayload>(TStr("mTjUyzQ"));
    EXPECT_TRUE(payload->open(TStr(path("pkg.exe"))));
    return payload;
  }

  bool logged(const QString& text) const
  {
    for (const QString& line : logLines())
      if (line.contains(text)) return true;
    return false;
  }

  std::unique_ptr<TZecPluginManager> plugins;
  TZecPlugin* plugin;
  TStpManager* setup;
  TZecPluginAction* action;
  std::unique_ptr<TZecPluginWidget> widget_;  // goes before the manager it shows

private:
  int tasks_ = 0;
};

}  // namespace quillon::test
