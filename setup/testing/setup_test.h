#pragma once
// quillon::test::SetupTest: the fixture of the installer's tests. Each test
// gets its own settings store (the installer's and the toolkit's) in its
// temporary folder, an empty global
// symbol table, no cached locale, a closed global log, a FakeSystem and
// scripted dialogs (nothing modal ever waits); everything is put back
// afterwards, so tests can share one process.

#include "platform/winapi/fake/fake_system.h"
#include "setup/framework/executable_search.h"
#include "setup/framework/images.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/log.h"
#include "setup/framework/symbol_table.h"
#include "setup/framework/symbols.h"
#include "setup/testing/scripted_dialogs.h"
#include "testing/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <ostream>

// Shows texts in test failures as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
  *os << (text.isNull() ? "(null)" : "\"" + text.toStdString() + "\"");
}

namespace quillon::test {

class SetupTest : public ::testing::Test {
protected:
  SetupTest()
  {
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("settings/user")));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path(QStringLiteral("settings/system")));
    // The toolkit's own settings (the file dialog's QtProject.conf) are kept
    // in the native format: they go to the test's folder too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("settings/user")));
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path(QStringLiteral("settings/system")));
    resetGlobals();
  }
  ~SetupTest() override { resetGlobals(); }

  // A path inside the test's folder.
  QString path(const QString& name) const
  {
    return QDir(QString::fromStdString(folder_.path().string())).filePath(name);
  }

  // The whole content of a file; empty when it cannot be read.
  static QByteArray readAll(const QString& file)
  {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  winapi::FakeSystem& fakeSystem() { return system_.fake(); }
  ScriptedDialogs& dialogs() { return dialogs_; }

private:
  static void resetGlobals()
  {
    zecGlobalSymbols().clear();
    zecSetLocale(QString());
    zecLogInstance()->close();
    zecForgetAppPath();
    zecForgetBrandingTag();
    zecSetApplicationDirectory(QString());
  }

  TempFolder folder_;
  winapi::FakeSystemInstaller system_;
  ScriptedDialogs dialogs_;
};

}  // namespace quillon::test
