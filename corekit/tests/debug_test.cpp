/*
 * Checks the debug and timing helpers: the texts tied to numeric codes, environment lookup, the
 * indented channel printers and the stop-watches. Debug and Performance are process-wide
 * singletons, so a test has to leave channels, indent and watches as it found them. Channel tests
 * use a fixture that empties the captured text, switches one channel on and switches it off again
 * afterwards. The code given to a printer must be that same channel, or nothing reaches the
 * capture.
 */
#include "corekit/cache_debug_channel.h"
#include "corekit/debug.h"
#include "corekit/environment.h"
#include "corekit/performance.h"
#include "testing/captured_channel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using voSupport::Debug;
using voSupport::DebugCode;
using voSupport::DebugPrint;

// ---- names -------------------------------------------------------------

enum class Table { Channel, Action, Variable, Label };

// The code is a plain int so that rows can also hold values outside the enums, such as -1 and 44.
struct NameCase {
  Table table;
  int code;
  const char* name;
};

// Pins each text to its numeric code, so renumbering an enum fails here. Channels, actions and
// labels also have rows for codes without a name, which give the unknown text; variables have
// none, because env answers null there. Labels are printf formats and are compared exactly,
// including the two spaces before the equals sign for code 7.
const NameCase nameCases[] = {
    {Table::Channel, 0, "Fabrication"},
    {Table::Channel, 1, "SymmetricBrushing"},
    {Table::Channel, 2, "Alt Diagonal Alg"},
    {Table::Channel, 3, "Draw Sculpt Mesh Edges"},
    {Table::Channel, 4, "Draw Mesh Vertex Normals"},
    {Table::Channel, 5, "Draw X section Box center"},
    {Table::Channel, 6, "Draw Y section Box center"},
    {Table::Channel, 7, "Draw Z section Box center"},
    {Table::Channel, 8, "Draw Sculpt Chart Coloring"},
    {Table::Channel, 9, "Draw Fab Slice Contours"},
    {Table::Channel, 10, "Draw subdiv"},
    {Table::Channel, 11, "Draw TopoMesh edges"},
    {Table::Channel, 12, "Draw debug cnet info"},
    {Table::Channel, 13, "Tools"},
    {Table::Channel, 14, "Undo"},
    {Table::Channel, 15, "Resources"},
    {Table::Channel, 16, "Manips"},
    {Table::Channel, 17, "HUD"},
    {Table::Channel, 18, "HUD Draw"},
    {Table::Channel, 19, "HUD HitTest"},
    {Table::Channel, 20, "Selection"},
    {Table::Channel, 21, "Snapping"},
    {Table::Channel, 22, "HistoryUpdate"},
    {Table::Channel, 23, "History"},
    {Table::Channel, 24, "History New Prune Algorithm"},
    {Table::Channel, 25, "History Debug File"},
    {Table::Channel, 26, "DocmodelAlg"},
    {Table::Channel, 27, "Tessellation"},
    {Table::Channel, 28, "Symmetry"},
    {Table::Channel, 29, "DocmodelDefn"},
    {Table::Channel, 30, "HitTest"},
    {Table::Channel, 31, "DrawSelection"},
    {Table::Channel, 32, "Materials"},
    {Table::Channel, 33, "Animation"},
    {Table::Channel, 34, "CallStack"},
    {Table::Channel, 35, "Events"},
    {Table::Channel, 36, "Cursors"},
    {Table::Channel, 37, "Graphics Draw"},
    {Table::Channel, 38, "RenCache"},
    {Table::Channel, 39, "RenDraw"},
    {Table::Channel, 40, "RenVBO"},
    {Table::Channel, 41, "GLWidget"},
    {Table::Channel, 42, "GL"},
    {Table::Channel, 43, "QTouch"},
    {Table::Channel, 44, "~ unknown ~"},
    {Table::Channel, -1, "~ unknown ~"},
    {Table::Action, 0, "Copy To Device"},
    {Table::Action, 1, "Copy From Device"},
    {Table::Action, 2, "~ unknown ~"},
    {Table::Variable, 0, "VO_DEBUG"},
    {Table::Variable, 1, "VO_PLATFORM"},
    {Table::Variable, 2, "VO_MULTITOUCH"},
    {Table::Variable, 3, "VO_WANT_QT_TOOLBAR"},
    {Table::Variable, 4, "VO_PACKETFILE_DEBUG"},
    {Table::Variable, 5, "VO_NO_LOGO"},
    {Table::Variable, 6, "VO_DONT_START_MAXIMIZED"},
    {Table::Variable, 7, "VO_PERF_NUM_MESHES"},
    {Table::Variable, 8, "VO_DEFAULT_TOOL"},
    {Table::Variable, 9, "VO_MOUSE_CAMERA_TRANSITION"},
    {Table::Variable, 10, "VO_UNDO_LIMIT"},
    {Table::Variable, 11, "VO_UNDO_MEMORY_LIMIT"},
    {Table::Variable, 12, "VO_THUMBNAIL_WANT_XRAY"},
    {Table::Label, 0, "TASK PreBat ... = %.03f"},
    {Table::Label, 1, "TASK PreExec ... = %.03f"},
    {Table::Label, 2, "TASK Execute ... = %.03f"},
    {Table::Label, 3, "TASK PostExec ... = %.03f"},
    {Table::Label, 4, "Update Rel = %.03f"},
    {Table::Label, 5, "Update Doc = %.03f"},
    {Table::Label, 6, "Update UI = %.03f"},
    {Table::Label, 7, "TASK PostBat ...  = %.03f"},
    {Table::Label, 8, "Draw Init = %.03f"},
    {Table::Label, 9, "Draw Scene = %.03f"},
    {Table::Label, 10, "Draw Screen = %.03f"},
    {Table::Label, 11, "Draw Xray = %.03f"},
    {Table::Label, 12, "Draw ViewDp = %.03f"},
    {Table::Label, 13, "Draw Select = %.03f"},
    {Table::Label, 14, "Draw Shadow = %.03f"},
    {Table::Label, 15, "Draw (total) = %.03f"},
    {Table::Label, 16, "Tumble = %4.8f"},
    {Table::Label, 17, "~ unknown ~"},
    {Table::Label, 18, "~ unknown ~"},
};

// The variable's value as env reads it, after setting it to its own name.
std::string variableSeenAs(int code, const char* name)
{
  // Using the name as the value shows which variable a code reads: if code 5 read another
  // variable, the result would not be VO_NO_LOGO.
  setenv(name, name, 1);
  const char* value = voSupport::env(voSupport::EnvVarCode(code));
  // Copied before unsetenv, which may invalidate the text the pointer refers to. The null check is
  // needed because a std::string cannot be built from a null pointer.
  std::string seen = value ? value : "(null)";
  // A value inherited from the surrounding environment is not restored, so later tests see the
  // variable as unset.
  unsetenv(name);
  return seen;
}

TEST(DebugNames, ChannelsActionsVariablesAndLabels)
{
  for (const NameCase& c : nameCases) {
    // Adds the row to any failure message, as all rows share the same few expectations.
    SCOPED_TRACE(testing::Message() << "code " << c.code << " expects " << c.name);
    switch (c.table) {
      case Table::Channel:
        EXPECT_STREQ(Debug::describe(DebugCode(c.code)), c.name);
        break;
      case Table::Action:
        EXPECT_STREQ(Debug::getActionDescription(voSupport::DebugAction(c.code)), c.name);
        break;
      case Table::Variable:
        EXPECT_EQ(variableSeenAs(c.code, c.name), c.name);
        break;
      case Table::Label:
        EXPECT_STREQ(voSupport::Performance::labelFormat(voSupport::PerformanceCode(c.code)), c.name);
        break;
    }
  }
}

TEST(Environment, UnsetVariableOrUnknownCodeGivesNull)
{
  unsetenv("VO_NO_LOGO");
  EXPECT_EQ(voSupport::env(voSupport::EnvVarCode::NoLogo), nullptr);
  // The last variable in the table has code 12, so 13 is the first one past the end.
  EXPECT_EQ(voSupport::env(voSupport::EnvVarCode(13)), nullptr);
  EXPECT_EQ(voSupport::env(voSupport::EnvVarCode(-1)), nullptr);
}

// ---- channels and printers ----------------------------------------------

class DebugChannels : public testing::Test {
protected:
  static constexpr DebugCode code = DebugCode::Undo;

  void SetUp() override
  {
    // Throws away text that earlier tests left in the shared capture.
    capture.take();
    Debug::getInstance().enable(code);
  }
  void TearDown() override { Debug::getInstance().disable(code); }

  CapturedChannel& capture = CapturedChannel::of(code);
};

void innerFunction()
{
  DebugPrint print("inner", DebugCode::Undo);
  print("inner %d", 2);
}

void outerFunction()
{
  DebugPrint print("outer", DebugCode::Undo);
  print("outer %d", 1);
  innerFunction();
  print("outer again");
}

// A printer's first line goes out at the current indent and then raises it by one level until the
// printer is destroyed. So "outer 1" has no indent, "inner 2" has two spaces, and "outer again"
// also has two, because the inner printer has taken its level back by then.
TEST_F(DebugChannels, NestedPrintersIndentByTwoPerLevel)
{
  const int indent = Debug::getInstance().indent();
  outerFunction();
  EXPECT_EQ(capture.take(), "outer 1\n  inner 2\n  outer again\n");
  EXPECT_EQ(Debug::getInstance().indent(), indent);
  // The list of active function names is static; a leftover entry would change the indent of later
  // printers.
  EXPECT_TRUE(DebugPrint::s_functions.empty());
}

TEST_F(DebugChannels, PrintersOfOneFunctionStayAtOneLevel)
{
  DebugPrint first("same", code);
  first("a");
  {
    // This printer has the same function name as the first, so its line adds no further level. If
    // it did, "c" would come out with four spaces instead of two.
    DebugPrint second("same", code);
    second("b");
    DebugPrint third("other", code);
    third("c");
  }
  EXPECT_EQ(capture.take(), "a\n  b\n  c\n");
}

// A printer reads the channel's state once, when it is built. Switching the channel on later
// neither makes it print nor lets it touch the indent or the name list.
TEST_F(DebugChannels, PrinterMadeWhileOffNeverPrints)
{
  Debug::getInstance().disable(code);
  {
    DebugPrint print("off", code);
    Debug::getInstance().enable(code);
    print("hidden");
    EXPECT_EQ(Debug::getInstance().indent(), 0);
    EXPECT_TRUE(DebugPrint::s_functions.empty());
  }
  EXPECT_EQ(capture.take(), "");
  EXPECT_EQ(Debug::getInstance().indent(), 0);
}

TEST_F(DebugChannels, PrinterThatPrintsTwiceOrNeverLeavesTheScopeBalanced)
{
  {
    // Without a line the indent was never raised, so the destructor must not lower it either.
    DebugPrint silent("silent", code);
  }
  {
    DebugPrint twice("twice", code);
    twice("one");
    twice("two");
  }
  // The first line raises the indent once and the second does not raise it again, so a single
  // decrement restores 0.
  EXPECT_EQ(capture.take(), "one\n  two\n");
  EXPECT_EQ(Debug::getInstance().indent(), 0);
  EXPECT_TRUE(DebugPrint::s_functions.empty());
}

// Each print_ call puts the current indent in front of its text and adds nothing after it. The
// first call gives two spaces and "x=3"; the second, back at level 0, continues the same line with
// "|".
TEST_F(DebugChannels, PrintAddsIndentButNoLineFeed)
{
  Debug& debug = Debug::getInstance();
  debug.incrementIndent();
  debug.print_(code, "x=%d", 3);
  debug.decrementIndent();
  debug.print_(code, "%s", "|");
  debug.disable(code);
  debug.print_(code, "not shown");
  EXPECT_EQ(capture.take(), "  x=3|");
}

TEST_F(DebugChannels, SwitchingEmitsTheCodeAndCoversTheCacheChannel)
{
  Debug& debug = Debug::getInstance();
  ze::vector<DebugCode> changes;
  zeRTB::ConnectionRef c = debug.changeSignal().connect([&](DebugCode code) { changes.push_back(code); });

  debug.enable(DebugCode::Resources);
  EXPECT_TRUE(debug.isEnabled(DebugCode::Resources));
  // The cache library has a channel of its own, which follows Resources; switching Selection below
  // must leave it off.
  EXPECT_TRUE(zeKRCache::debugChannel().isEnabled());
  debug.disable(DebugCode::Resources);
  EXPECT_FALSE(zeKRCache::debugChannel().isEnabled());
  debug.enable(DebugCode::Selection);
  EXPECT_FALSE(zeKRCache::debugChannel().isEnabled());
  debug.disable(DebugCode::Selection);
  // A code past the last channel is ignored: it does not become enabled and emits nothing, so the
  // list below ends with four entries.
  debug.enable(DebugCode(44));
  EXPECT_FALSE(debug.isEnabled(DebugCode(44)));
  // The handler writes to a local vector, and TearDown still switches a channel after that vector
  // is gone, so it has to be disconnected here.
  c->disconnect();

  EXPECT_EQ(changes, (ze::vector<DebugCode>{DebugCode::Resources, DebugCode::Resources, DebugCode::Selection,
                                             DebugCode::Selection}));
}

// ---- stop-watches --------------------------------------------------------

TEST(PerfScope, ChargesOneWatchAtATime)
{
  using voSupport::PerformanceCode;
  voSupport::Performance& perf = voSupport::Performance::getInstance();
  // These are references to the shared watches that the scope starts and stops, so their state can
  // be observed from outside it.
  zeOS::StopWatch& three = perf.getWatch(PerformanceCode::TaskPostExec);
  zeOS::StopWatch& five = perf.getWatch(PerformanceCode::UpdateDoc);
  {
    voSupport::PerfScope scope;
    EXPECT_EQ(scope.charged(), PerformanceCode::None);
    scope.charge(PerformanceCode::TaskPostExec);
    EXPECT_TRUE(three.isRunning());
    // Charging the watch that is already charged must leave it running, not toggle it.
    scope.charge(PerformanceCode::TaskPostExec);
    EXPECT_TRUE(three.isRunning());
    scope.charge(PerformanceCode::UpdateDoc);
    EXPECT_FALSE(three.isRunning());
    EXPECT_TRUE(five.isRunning());
    // None stops the current watch without starting another.
    scope.charge(PerformanceCode::None);
    EXPECT_FALSE(five.isRunning());
    scope.charge(PerformanceCode(17));
    // Left running on purpose: the scope's destructor has to stop it.
    scope.charge(PerformanceCode::UpdateDoc);
  }
  EXPECT_FALSE(five.isRunning());
  EXPECT_FALSE(perf.clearEachCharge());
  EXPECT_THROW(perf.getWatch(PerformanceCode::None), std::out_of_range);
}

TEST(Performance, OnlyTumbleDisplaysItsInverse)
{
  // The range runs two codes past the last label, 16, so that unknown codes are shown to give
  // false as well.
  for (int code = 0; code <= 18; ++code)
    EXPECT_EQ(voSupport::Performance::displayInverse(voSupport::PerformanceCode(code)), code == 16) << code;
}

}  // namespace
