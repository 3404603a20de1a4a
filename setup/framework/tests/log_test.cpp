#include "setup/framework/exception.h"
#include "setup/framework/message_factory.h"
#include "setup/framework/plugin_base.h"
#include "setup/framework/xml_node.h"
#include "setup/testing/debug_capture.h"
#include "setup/testing/setup_test.h"
#include "testing/source_tree.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QCoreApplication>
#include <QTranslator>

namespace {

using quillon::test::SetupTest;

using quillon::test::DebugCapture;

class LogTest : public SetupTest {
protected:
  QStringList logLines(const QString& file) const
  {
    return QString::fromLocal8Bit(readAll(file)).split('\n', Qt::SkipEmptyParts);
  }
};

TEST_F(LogTest, LinesCarryATimeStampAndErrorsAMark)
{
  const QString file = path("setup.log");
  TZecLog log(file, false);
  log.debug("first");
  log.error("broken 100%");
  const QStringList lines = logLines(file);
  ASSERT_EQ(lines.size(), 2);
  const QRegularExpression stamp("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3} : ");
  EXPECT_TRUE(stamp.match(lines[0]).hasMatch()) << lines[0].toStdString();
  EXPECT_TRUE(lines[0].endsWith(" : first"));
  EXPECT_TRUE(stamp.match(lines[1]).hasMatch());
  EXPECT_TRUE(lines[1].endsWith(" : ERROR broken 100%"));
  EXPECT_TRUE(readAll(file).endsWith("100%\n"));
}

// Every message is one line of the log: control characters in it (a file
// name with line breaks) are written escaped.
TEST_F(LogTest, ControlCharactersAreWrittenEscaped)
{
  const QString file = path("setup.log");
  TZecLog log(file, false);
  log.debug(QStringLiteral("considering rez_x\nid>ran\r\t\x01.dll\u2028caf\u00e9"));
  const QStringList lines = logLines(file);
  ASSERT_EQ(lines.size(), 1) << lines.join('|').toStdString();
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" : considering rez_x\\nid>ran\\r\\t\\x01.dll\\x2028caf\u00e9")))
      << lines[0].toStdString();
}

TEST_F(LogTest, OpeningTheOpenPathKeepsItsLinesAndANewPathTruncates)
{
  const QString first = path("first.log");
  const QString second = path("second.log");
  QFile stale(second);
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("old run\n");
  stale.close();

  TZecLog* log = zecLogInstance();
  log->open(first);
  zecLog("one");
  log->open(first);
  zecLog("two");
  EXPECT_EQ(logLines(first).size(), 2);
  log->open(second);
  zecLog("three");
  EXPECT_EQ(logLines(second).size(), 1);
  EXPECT_FALSE(readAll(second).contains("old run"));
  log->open(QString());
  EXPECT_FALSE(log->isOpen());
  zecLog("dropped");
  EXPECT_EQ(logLines(second).size(), 1);

  TZecLog appending(QString(), true);
  appending.open(second);
  appending.debug("four");
  EXPECT_EQ(logLines(second).size(), 2);
}

TEST_F(LogTest, DebugChannelSeesOpeningAndErrorsEvenWhenClosed)
{
  DebugCapture capture;
  DebugCapture::lines().clear();
  zecLogError("no file yet");
  zecLogInstance()->open(path("x.log"));
  EXPECT_EQ(DebugCapture::lines(), QStringList({"ERROR: no file yet", "@@@@@@@@ opening log" + path("x.log")}));
  TZecLog unwritable(path("missing/folder/x.log"));
  EXPECT_FALSE(unwritable.isOpen());
  unwritable.debug("dropped silently");
}

TEST_F(LogTest, ExceptionPrintsPercentSignsUnchanged)
{
  testing::internal::CaptureStdout();
  try {
    throw TZecException(QStringLiteral("page %s not found: 100%d %n"));
  } catch (const TZecException& e) {
    EXPECT_STREQ(e.message(), "page %s not found: 100%d %n");
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "page %s not found: 100%d %n");
}

class MessageFactoryTest : public SetupTest {
protected:
  MessageFactoryTest()
  {
    catalogue_ = readAll(QString::fromStdString(quillon::test::binaryPath(SETUP_TEST_CATALOGUE)));
    EXPECT_TRUE(translator_.load(reinterpret_cast<const uchar*>(catalogue_.constData()), int(catalogue_.size())));
    QCoreApplication::installTranslator(&translator_);
    QBuffer buffer;
    buffer.setData("<setup product='Plystack'><page><welcome>Welcome to {product}"
                   "<localization locale='de_DE'>Hallo {product}</localization></welcome></page></setup>");
    buffer.open(QIODevice::ReadOnly);
    EXPECT_TRUE(top_.parse(&buffer));
  }
  ~MessageFactoryTest() override { QCoreApplication::removeTranslator(&translator_); }

  QByteArray catalogue_;
  QTranslator translator_;
  TZecXmlNode top_;
};

TEST_F(MessageFactoryTest, TranslatesInItsContextThenSubstitutes)
{
  zecLogInstance()->open(path("setup.log"));
  zecSetLocale("fr_FR");
  TZecPluginBase owner(nullptr, "Owner");
  TZecMessageFactory factory = owner.messageFactory(top_.find("setup.page"), "Agreement", 1);
  EXPECT_EQ(factory.owner(), &owner);
  EXPECT_EQ(factory.message("Welcome to {product}"), "Willkommen bei Plystack");
  EXPECT_EQ(factory.plainMessage("  in   {product} "), "in Plystack");
  EXPECT_EQ(factory.plainMessage("Welcome to {product}"), "Welcome to Plystack");
  EXPECT_EQ(factory.message("Install", QString()), "Einrichten");
  EXPECT_EQ(factory.message("Install", "@default"), "Installieren");
  EXPECT_EQ(factory.message("Install", ""), "Install");
  EXPECT_EQ(factory.messageAt("welcome"), "Willkommen bei Plystack");
  zecSetLocale("de_DE");
  EXPECT_EQ(factory.messageAt("welcome"), "Hallo Plystack");
  EXPECT_TRUE(readAll(path("setup.log")).contains(" : MESSAGE: Install\n"));

  TZecMessageFactory copy(factory);
  copy.setContext(QString());
  EXPECT_EQ(copy.message("Install"), "Install");
  EXPECT_EQ(copy.node(), factory.node());
  factory = copy;
  EXPECT_TRUE(factory.context().isNull());
}

}  // namespace
