/*
 * Tests the helpers around child processes: byte counts as text, building of arguments, starting
 * and polling a child, factories by kind and resource monitors. Arguments begin as one text whose
 * references are filled in before it is split into a list that goes to the program directly.
 * Process states are followed with signal spies while the event loop runs. Monitors are fed
 * scripted samples, either ticked by hand or driven by one timer they share, and that timer must
 * be gone again after each test.
 */
#include "setup/framework/number_formatter.h"
#include "setup/framework/process.h"
#include "setup/framework/resource_monitor.h"
#include "setup/testing/debug_capture.h"
#include "setup/testing/setup_test.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <deque>
#include <memory>

namespace {

using quillon::test::DebugCapture;
using quillon::test::SetupTest;

class ProcessTest : public SetupTest {};

TEST_F(ProcessTest, FormatsByteCountsWithUnits)
{
  struct Case {
    double number;
    int flags;
    QString text;
  };
  const double tera = std::pow(1024.0, 4);
  // A larger unit is used only above 1024 of the smaller: 1024 stays in bytes and 1025 becomes
  // kilobytes. Fractions are cut, so 1536 / 1024 = 1.5 gives 1, and 1024001 / 1024 gives 1,000.
  // Both 0 and 1 take the singular.
  const QList<Case> cases{
      {1024, TZecNumberFormatter::LongUnits, "1024 bytes"},
      {1025, TZecNumberFormatter::LongUnits, "1 kilobyte"},
      {1536, TZecNumberFormatter::LongUnits, "1 kilobyte"},
      {2048, TZecNumberFormatter::LongUnits, "2 kilobytes"},
      {0, TZecNumberFormatter::LongUnits, "0 byte"},
      {3 * tera, TZecNumberFormatter::LongUnits, "3 terabytes"},
      {2048, TZecNumberFormatter::ShortUnits, "2KB"},
      {1, TZecNumberFormatter::ShortUnits, "1B"},
      {1000 * 1024 + 1, TZecNumberFormatter::LongUnits | TZecNumberFormatter::Grouping, "1,000 kilobytes"},
      {999, TZecNumberFormatter::ShortUnits | TZecNumberFormatter::Grouping, "999B"},
      {1e40, TZecNumberFormatter::ShortUnits, "9200000000000000000TB"},  // clamped, not undefined
      {NAN, TZecNumberFormatter::ShortUnits, "0B"},
  };
  for (const Case& c : cases) {
    const TZecNumberFormatter formatter(c.flags);
    EXPECT_EQ(formatter.formatBytes(c.number), c.text) << c.number;
  }
  // With 0 as second argument the number stays in bytes whatever its size, so grouping can be seen
  // on all its digits.
  TZecNumberFormatter bytes(TZecNumberFormatter::ShortUnits | TZecNumberFormatter::Grouping, 0);
  EXPECT_EQ(bytes.formatBytes(qint64(1234567)), "1,234,567B");
  EXPECT_EQ(bytes.formatBytes(qint64(-123456)), "-123,456B");
  EXPECT_EQ(bytes.formatBytes(QString("2048")), "2,048B");
  // Text that is no number gives a null string, which differs from the "0B" for NaN.
  EXPECT_TRUE(bytes.formatBytes(QString("lots")).isNull());
  // Passing the long names also changes the unit flag, while the grouping flag is kept.
  bytes.setUnits(TZecNumberFormatter::longUnits(), TZecNumberFormatter::longSingularUnits());
  EXPECT_EQ(bytes.flags(), TZecNumberFormatter::LongUnits | TZecNumberFormatter::Grouping);
}

TEST_F(ProcessTest, ReferencesAreFilledThenSplit)
{
  struct Case {
    QString text;
    QStringList arguments;
  };
  // Since filling comes before splitting, the value "x y" gives two arguments, and only quotes
  // around the reference keep it whole. An unknown reference becomes nothing, and a value may
  // contain further references.
  const QList<Case> cases{
      {"-a {a} -b", {"-a", "x", "y", "-b"}},
      {"\"{a}\" {none}end", {"x y", "end"}},
      {"{nested}", {"x", "y"}},
      {"{self}", {"{self}"}},  // stops at the limit instead of hanging
  };
  for (const Case& c : cases) {
    TZecProcess process("/bin/echo");
    process.setSubstitution("a", "x y");
    process.setSubstitution("nested", "{a}");
    process.setSubstitution("self", "{self}");
    process.setArguments(c.text);
    // Fills and splits without starting anything, so the result can be read from the process.
    process.prepare();
    // The class has its own arguments() returning the unsplit text; the cast reaches QProcess's
    // list instead.
    EXPECT_EQ(static_cast<QProcess&>(process).arguments(), c.arguments) << c.text.toStdString();
    EXPECT_EQ(static_cast<QProcess&>(process).program(), "/bin/echo");
  }

  TZecProcess echo("/bin/echo");
  echo.setSubstitution("word", "two  words");
  echo.setArguments("one {word} \"{word}\"");
  ASSERT_TRUE(echo.start());
  ASSERT_TRUE(echo.waitForFinished());
  // The unquoted value was split in two and echo joined it with one space; the quoted one kept
  // both.
  EXPECT_EQ(echo.readAllStandardOutput(), "one two words two  words\n");
}

// The program name and the arguments reach the child as they are, whatever
// a shell would make of them: no shell runs in between.
TEST_F(ProcessTest, NoShellStandsBetweenTheArgumentsAndTheChild)
{
  QDir().mkpath(path("my tools"));
  // Space, semicolon, command substitution and both kinds of quote in the name would each mean
  // something to a shell.
  const QString program = path("my tools/run; $(touch program-ran) 'q\"x.sh");
  QFile script(program);
  ASSERT_TRUE(script.open(QIODevice::WriteOnly));
  // Writes its own path and then each argument on a line of its own to argv.txt beside the script,
  // so the exact splitting can be compared.
  script.write("#!/bin/sh\nfor a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\"; done > \"$(dirname \"$0\")/argv.txt\"\n");
  // Closing writes the script out; Linux also refuses to execute a file that is still open for
  // writing.
  script.close();
  QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  TZecProcess child(program);
  // Anything a shell might create would land in this folder, which is one of the two listed at the
  // end.
  child.setWorkingDirectory(path(""));
  child.setSubstitution("value", "v; $(touch value-ran) `touch tick-ran` $HOME");
  // Only double quotes group words; single quotes stay part of the argument. The unquoted value is
  // cut at its spaces into six arguments, and the redirection arrives as plain text.
  child.setArguments("a;b \"$(touch quoted-ran) two  words\" 'single' {value} \"{value}\" >out.txt");
  ASSERT_TRUE(child.start());
  ASSERT_TRUE(child.waitForFinished(30000));
  EXPECT_EQ(QString::fromUtf8(readAll(path("my tools/argv.txt"))),
            program + "\na;b\n$(touch quoted-ran) two  words\n'single'\nv;\n$(touch\nvalue-ran)\n`touch\n"
                      "tick-ran`\n$HOME\nv; $(touch value-ran) `touch tick-ran` $HOME\n>out.txt\n");
  const QStringList made = QDir(path("")).entryList(QDir::Files) + QDir(path("my tools")).entryList(QDir::Files);
  for (const char* ran : {"program-ran", "quoted-ran", "value-ran", "tick-ran", "out.txt"})
    EXPECT_FALSE(made.contains(ran)) << ran;
}

TEST_F(ProcessTest, StatesFollowTheChild)
{
  TZecProcess child("/bin/sh");
  // The shell waits for input, so the child cannot end before the test has seen it running.
  child.setArguments("-c \"read line\"");  // runs until its input closes
  QSignalSpy changes(&child, &TZecProcess::stateChanged);
  EXPECT_EQ(child.state(), 0);
  ASSERT_TRUE(child.start());
  EXPECT_EQ(changes.size(), 1);
  // State 1 is set by start() itself; the later changes to 2 and 3 are picked up while the event
  // loop polls.
  child.startPolling(5);
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes.size() == 2; }));
  EXPECT_EQ(child.state(), 2);
  child.closeWriteChannel();
  EXPECT_TRUE(QTest::qWaitFor([&] { return changes.size() == 3; }));
  EXPECT_EQ(child.state(), 3);
  const QList<int> seen{changes[0][0].toInt(), changes[1][0].toInt(), changes[2][0].toInt()};
  EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
  child.stopPolling();
  // Stopping a second time must do no harm.
  child.stopPolling();

  // A failed start keeps 0 and signals only when the state was not 0 before.
  TZecProcess missing("/no/such/program");
  QSignalSpy missingChanges(&missing, &TZecProcess::stateChanged);
  EXPECT_FALSE(missing.start());
  EXPECT_EQ(missing.state(), 0);
  EXPECT_EQ(missingChanges.size(), 0);
  // The finished child is in state 3, so a failed restart drops it to 0 and sends a fourth signal,
  // unlike the fresh process above.
  child.setProgram("/no/such/program");
  EXPECT_FALSE(child.start());
  EXPECT_EQ(changes.size(), 4);
  EXPECT_EQ(changes[3][0].toInt(), 0);
}

TEST_F(ProcessTest, FactoriesByKind)
{
  // The factory returns a raw pointer and no parent is given, so the caller has to delete the
  // process.
  auto plain = std::unique_ptr<TZecProcess>(zecProcessFactory("perl")("/bin/true", nullptr));
  EXPECT_EQ(plain->program(), "/bin/true");
  {
    // The registration lasts as long as this object: inside the block "perl" gets the extra
    // argument and other kinds do not; after it the plain process is back.
    TZecProcessFactoryRegistrar registrar("perl", [](const QString& program, QObject* parent) {
      auto* process = new TZecProcess(program, parent);
      process->setArguments("-w");
      return process;
    });
    auto made = std::unique_ptr<TZecProcess>(zecProcessFactory("perl")("/usr/bin/perl", nullptr));
    EXPECT_EQ(made->arguments(), "-w");
    EXPECT_EQ(std::unique_ptr<TZecProcess>(zecProcessFactory("")("x", nullptr))->arguments(), "");
  }
  EXPECT_EQ(std::unique_ptr<TZecProcess>(zecProcessFactory("perl")("x", nullptr))->arguments(), "");
}

// Gives the scripted samples in turn; NaN stands for a failed sample.
class ScriptedMonitor : public TZecResourceMonitor {
public:
  std::deque<double> values;

protected:
  // The second value is ten times the first, so a test can tell the two apart. An empty queue
  // counts as a failed sample too, and `value` is written even on failure.
  bool sample(double& value, double& second) override
  {
    if (values.empty()) return false;
    value = values.front();
    second = value * 10;
    values.pop_front();
    return !std::isnan(value);
  }
};

TEST_F(ProcessTest, MonitorsKeepTheirStatistics)
{
  ScriptedMonitor monitor;
  monitor.values = {5, 3, NAN, 8, 4};
  QSignalSpy updates(&monitor, &TZecResourceMonitor::updated);
  monitor.start();
  for (int i = 0; i < 5; ++i) monitor.tick();
  // The NaN is skipped altogether: four samples remain, with the average (5 + 3 + 8 + 4) / 4 = 5
  // and the last total 4 * 10 = 40.
  EXPECT_EQ(updates.size(), 4);
  EXPECT_EQ(monitor.sampleCount(), 4);
  EXPECT_EQ(monitor.firstValue(), 5);
  EXPECT_EQ(monitor.lastValue(), 4);
  EXPECT_EQ(monitor.lowestValue(), 3);
  EXPECT_EQ(monitor.highestValue(), 8);
  EXPECT_EQ(monitor.average(), 5);
  EXPECT_EQ(monitor.lastTotal(), 40);
  EXPECT_TRUE(monitor.firstTime().isValid());
  EXPECT_LE(monitor.firstTime(), monitor.lastTime());
  // Starting again discards the statistics, including the times.
  monitor.start();
  EXPECT_EQ(monitor.sampleCount(), 0);
  EXPECT_FALSE(monitor.firstTime().isValid());
}

TEST_F(ProcessTest, TheSharedTimerLivesFromTheFirstIntervalToTheLastMonitor)
{
  // The timer is shared by all monitors of the process, so this holds only if earlier tests left
  // none behind.
  ASSERT_EQ(TZecResourceMonitor::timer(), nullptr);
  auto early = std::make_unique<ScriptedMonitor>();
  // Enough samples that the queue cannot run dry while the test waits.
  early->values.assign(1000, 1.0);
  early->start();  // no timer yet: never ticks
  TZecResourceMonitor::setInterval(1);
  ASSERT_NE(TZecResourceMonitor::timer(), nullptr);
  EXPECT_EQ(TZecResourceMonitor::interval(), 1);
  auto late = std::make_unique<ScriptedMonitor>();
  late->values.assign(1000, 1.0);
  late->start();
  EXPECT_TRUE(QTest::qWaitFor([&] { return late->sampleCount() >= 3; }));
  // The early monitor does not join the timer later on by itself; it would have to be started
  // after the interval is set.
  EXPECT_EQ(early->sampleCount(), 0);
  early.reset();
  // The late monitor is still alive and keeps the timer.
  EXPECT_NE(TZecResourceMonitor::timer(), nullptr);
  late.reset();
  EXPECT_EQ(TZecResourceMonitor::timer(), nullptr);
  // An interval alone creates the timer, even without monitors; the short-lived monitor below then
  // takes it away when it goes.
  TZecResourceMonitor::setInterval(10);
  EXPECT_NE(TZecResourceMonitor::timer(), nullptr);
  { ScriptedMonitor last; }
  EXPECT_EQ(TZecResourceMonitor::timer(), nullptr);
}

TEST_F(ProcessTest, OneDiskMonitorPerReadableVolume)
{
  fakeSystem().volumeTable = {{"C:\\", {{100, 1000, 100}, {60, 1000, 60}}, false, 0},
                              {"E:\\", {}, true, 0},
                              {"F:\\", {{7, 9, 7}}, false, 0}};
  TZecFreeDiskSpaceMonitorCollection monitors;
  ASSERT_EQ(monitors.size(), 2);
  EXPECT_EQ(monitors[0]->path(), "C:\\");
  EXPECT_EQ(monitors[1]->path(), "F:\\");
  monitors.start();
  monitors.sample();
  EXPECT_EQ(monitors[0]->lastValue(), 60);  // the collection read C:\ once while choosing
  EXPECT_EQ(monitors[0]->lastTotal(), 1000);
  EXPECT_EQ(monitors[1]->lastValue(), 7);
}

}  // namespace
