#pragma once
// The fixture of the Windows Installer tests: a FakeMsi serving as the
// system directory's msi.dll, a log in the test's folder, and setup files
// written there; the process's msi.dll object is dropped afterwards.

#include "platform/winapi/fake/fake_msi.h"
#include "setup/framework/log.h"
#include "setup/framework/reg_key.h"
#include "setup/plugin/handler.h"
#include "setup/plugin/msi_library.h"
#include "setup/plugin/setup_manager.h"
#include "setup/testing/setup_test.h"

#include <QFile>
#include <QStringList>

#include <memory>

namespace quillon::test {

class MsiTest : public SetupTest {
protected:
  MsiTest()
  {
    msi.install(fakeSystem(), TStpMsiLibrary::defaultPath().toStdString());
    zecLogInstance()->open(path("setup.log"));
  }
  ~MsiTest() override { TStpMsiLibrary::releaseShared(); }

  QStringList logLines() const
  {
    return QString::fromLocal8Bit(readAll(path("setup.log"))).split('\n', Qt::SkipEmptyParts);
  }
  bool logHas(const QString& text) const
  {
    for (const QString& line : logLines())
      if (line.contains(text)) return true;
    return false;
  }

  // Writes `content` to the file `name` in the test's folder; its path.
  QString writeFile(const QString& name, const QByteArray& content)
  {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    return path(name);
  }

  // A manager rooted in the test's folder with `xml` as its setup.xml.
  std::unique_ptr<TStpManager> load(const QByteArray& xml)
  {
    writeFile(QStringLiteral("setup.xml"), xml);
    auto manager = std::make_unique<TStpManager>(nullptr, path(""));
    manager->setConfigPath(QString());
    return manager;
  }

  // Writes the string value `name` of HKEY_LOCAL_MACHINE\<key>.
  static void seedMachineValue(const QString& key, const QString& name, const QString& text)
  {
    TRegKey reg(winapi::reg::localMachine, key);
    ASSERT_EQ(reg.create(), 0);
    ASSERT_EQ(reg.setValue(name, text), 0);
  }

  winapi::FakeMsi msi;
};

}  // namespace quillon::test
