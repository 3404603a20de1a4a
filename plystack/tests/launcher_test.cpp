/*
 * Checks that plystack::launch splits one command line string into the argc and argv its shell
 * function receives, and hands back that function's result. fakeShell records each call in
 * globals, which the tests read straight after launching; the last test runs the built program
 * instead.
 */
#include "plystack/launcher.h"

#include "platform/winapi/winapi.h"
#include "testing/source_tree.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// What the fake shell saw on its last call.
std::vector<std::string> seenArgs;
bool seenNullTerminator = false;
int shellResult = 0;

int fakeShell(int argc, char** argv)
{
  seenArgs.assign(argv, argv + argc);
  // Comparing seenArgs cannot show a missing terminator, since argc bounds the copy.
  seenNullTerminator = argv[argc] == nullptr;
  return shellResult;
}

TEST(Launcher, ProgramPathAloneGivesOneArgument)
{
  plystack::launch("/opt/quillon/plystack", fakeShell);
  EXPECT_EQ(seenArgs, std::vector<std::string>{"/opt/quillon/plystack"});
  EXPECT_TRUE(seenNullTerminator);
}

TEST(Launcher, QuotedArgumentsStayWhole)
{
  plystack::launch("\"/opt/my tools/plystack\" --open \"my model.stl\" x", fakeShell);
  EXPECT_EQ(seenArgs, (std::vector<std::string>{"/opt/my tools/plystack", "--open", "my model.stl", "x"}));
  EXPECT_TRUE(seenNullTerminator);
}

TEST(Launcher, ArgumentsSurviveTheProcessCommandLine)
{
  // An empty argument vanishes unless quoted, and inner quotes must be escaped to survive the
  // round trip.
  std::vector<std::string> args{"./plystack", "a b", "", "it's", "say \"hi\"", "C:\\x\\"};
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  winapi::setProcessArguments(int(argv.size()), argv.data());
  plystack::launch(winapi::GetCommandLineA(), fakeShell);
  EXPECT_EQ(seenArgs, args);
}

TEST(Launcher, ReturnsWhatTheShellReturned)
{
  // Negative values and 70000 would change if cut to an eight-bit exit status: 70000 would become
  // 112.
  for (int result : {0, 1, 2, -1, -1000, 70000}) {
    shellResult = result;
    EXPECT_EQ(plystack::launch("plystack", fakeShell), result);
  }
  // The global outlives this test, so later launches get 0 again.
  shellResult = 0;
}

int runProgram(const std::string& args)
{
  std::string command = quillon::test::binaryPath(PLYSTACK_EXE);
  command.append(" ").append(args).append(" >/dev/null 2>&1");
  int status = std::system(command.c_str());
  // std::system returns an encoded wait status; -1 matches no real exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Launcher, ProgramExitStatus)
{
  EXPECT_EQ(runProgram("--version"), 0);
  EXPECT_EQ(runProgram("--help"), 0);
  EXPECT_EQ(runProgram("--no-such-option"), 2);
}

}  // namespace
