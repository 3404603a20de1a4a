#pragma once
// Small wizards for the navigation, page-stack and home page tests: pages
// that can refuse and count their calls, actions with a set priority, a
// plug-in that can make a page lookup fail, and a fixture that logs to its
// own folder.

#include "setup/framework/plugin.h"
#include "setup/framework/plugin_action.h"
#include "setup/framework/plugin_manager.h"
#include "setup/framework/plugin_page.h"
#include "setup/framework/symbols.h"
#include "setup/testing/setup_test.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

namespace quillon::test {

class CountingPage : public TZecPluginPage {
public:
  CountingPage(TZecPluginAction* action, const QString& name, const char* requests = nullptr)
      : TZecPluginPage(action, name, name, requests)
  {
    action->insertPage(this);
  }
  bool prepare() override { return accepts; }
  bool build(TZecFrame* frame) override
  {
    ++built;
    return TZecPluginPage::build(frame);
  }
  bool showing() override
  {
    ++showings;
    return true;
  }
  bool shown() override
  {
    ++shownCount;
    return true;
  }

  bool accepts = true;
  int built = 0;
  int showings = 0;
  int shownCount = 0;
};

class TestAction : public TZecPluginAction {
public:
  TestAction(TZecPlugin* plugin, const QString& name, int priority = 0) : TZecPluginAction(plugin, name), wanted(priority)
  {
    listName_ = name;
    plugin->addAction(this);
  }
  void updatePriority() override { priority_ = wanted; }
  // A page of this action named `name`, taking part unless told otherwise.
  CountingPage* addPage(const QString& name, const char* requests = nullptr)
  {
    return new CountingPage(this, name, requests);
  }

  int wanted;
};

class TestPlugin : public TZecPlugin {
public:
  TestPlugin(TZecPluginManager* manager, const char* name, const QString& welcome = QString())
      : TZecPlugin(manager, nullptr, name), welcome_(welcome)
  {
  }
  QString welcomeText() const override { return welcome_; }
  // When `failingLookup` is set, every page change first looks that page up.
  bool pageChanging(TZecPluginPage* from, TZecPluginPage*& to, bool next) override
  {
    if (!failingLookup.isEmpty()) findPage(failingLookup);
    return TZecPlugin::pageChanging(from, to, next);
  }

  QString failingLookup;

private:
  QString welcome_;
};

class WizardTest : public SetupTest {
protected:
  WizardTest()
  {
    zecSetSymbol(QStringLiteral("log"), path(QStringLiteral("setup.log")));
  }

  // A manager whose command line holds `arguments` only.
  std::unique_ptr<TZecPluginManager> makeManager(const QStringList& arguments = {})
  {
    return std::make_unique<TZecPluginManager>(nullptr, "wizard", 0, arguments);
  }

  QStringList logLines() const
  {
    return QString::fromLocal8Bit(readAll(path(QStringLiteral("setup.log")))).split('\n', Qt::SkipEmptyParts);
  }
  // Whether some log line ends with `text`.
  bool logged(const QString& text) const
  {
    for (const QString& line : logLines())
      if (line.endsWith(text)) return true;
    return false;
  }
};

}  // namespace quillon::test
