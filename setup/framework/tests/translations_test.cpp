#include "setup/framework/translations.h"
#include "setup/testing/setup_test.h"
#include "testing/source_tree.h"
#include "testing/tree_copy.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTranslator>

namespace {

using quillon::test::SetupTest;

class TranslationsTest : public SetupTest {
protected:
  TranslationsTest()
  {
    QDir().mkpath(path("l10n"));
    for (const char* name : {"l10n/setup.de.qm", "l10n/Plugin.dll.de.qm"})
      quillon::test::copyWithModes(quillon::test::binaryPath(SETUP_TEST_CATALOGUE), path(name).toStdString());
    QFile(path("l10n/broken.de.qm")).open(QIODevice::WriteOnly);
    zecLogInstance()->open(path("setup.log"));
  }
  // The catalogues loaded here go again, so other tests see untranslated texts.
  ~TranslationsTest() override { qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>()); }

  QStringList logLines() { return QString::fromLocal8Bit(readAll(path("setup.log"))).split('\n', Qt::SkipEmptyParts); }
  static QString translated() { return QCoreApplication::translate("Agreement", "Install"); }
};

TEST_F(TranslationsTest, OneCatalogueByModuleAndLocale)
{
  const QString directory = path("");
  EXPECT_FALSE(zecLoadTranslation("fr", "setup", directory));
  EXPECT_EQ(translated(), "Install");
  EXPECT_TRUE(zecLoadTranslation("de", "Plugin.dll", directory));  // the ".dll" stays part of the name
  EXPECT_TRUE(zecLoadTranslation("de", "setup", directory));
  EXPECT_EQ(translated(), "Einrichten");
  const QStringList lines = logLines();
  EXPECT_EQ(lines.filter("**** Could not load translation:setup.fr.qm in " + directory + "/l10n").size(), 1);
  EXPECT_EQ(lines.filter(QRegularExpression("loading translation:setup\\.de\\.qm $")).size(), 1);
}

TEST_F(TranslationsTest, EveryCatalogueOfTheLocale)
{
  zecLoadAllTranslations("de", path(""));
  EXPECT_EQ(translated(), "Einrichten");
  const QStringList lines = logLines();
  EXPECT_EQ(lines.filter("   ... broken.de.qm could not be loaded.").size(), 1);
  EXPECT_EQ(lines.filter(QRegularExpression("   \\.\\.\\. (Plugin\\.dll|setup)\\.de\\.qm$")).size(), 2);
}

}  // namespace
