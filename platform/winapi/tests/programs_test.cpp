/*
 * Starts child programs and loads modules through winapi::System, for real with LinuxSystem and
 * from prepared tables with FakeSystem. A started program is known by a handle, which is polled
 * until its state is no longer running; only then are its exit code and error output looked at. A
 * module is loaded, asked for its exports by name and freed, after which its handle is no longer
 * valid. The fake uses up its scripted outcomes first and then starts real children, and it
 * records the requests it receives.
 */
#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/linux_system.h"
#include "testing/source_tree.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using winapi::System;

// Polls `child` until it has ended (a real child ends within the test's time).
System::ProgramState waitFor(System& system, System::Program child, int* exitCode)
{
  // There is no time limit here: a child that never ended would keep the test waiting. The short
  // sleep keeps the loop from using a whole processor.
  for (;;) {
    const System::ProgramState state = system.pollProgram(child, exitCode);
    if (state != System::ProgramState::running) return state;
    usleep(1000);
  }
}

TEST(LinuxPrograms, ExitCodesCrashesAndLaunchFailures)
{
  winapi::LinuxSystem system;
  struct Case {
    const char* script;
    System::ProgramState state;
    int exitCode;
  };
  // In the last script the shell kills itself, as $$ is its own process id. A death by signal has
  // no exit code, so -1, the value set before polling, is what must be read afterwards.
  const Case cases[] = {
      {"exit 0", System::ProgramState::exited, 0},
      {"exit 3", System::ProgramState::exited, 3},
      {"kill -9 $$", System::ProgramState::crashed, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    System::Program child = 0;
    // The path chooses the program, while the list is its complete argument vector and so begins
    // with the program's own name.
    ASSERT_TRUE(system.startProgram("/bin/sh", {"sh", "-c", c.script}, "", &child));
    int exitCode = -1;
    EXPECT_EQ(waitFor(system, child, &exitCode), c.state);
    EXPECT_EQ(exitCode, c.exitCode);
  }
  System::Program child = 0;
  EXPECT_FALSE(system.startProgram("/nonexistent/program", {"program"}, "", &child));
}

// What a child writes to its standard error is given to the caller once it
// has ended, and still reaches this process's standard error.
TEST(LinuxPrograms, TheErrorOutputIsKeptAndPassedOn)
{
  winapi::LinuxSystem system;
  System::Program child = 0;
  // The child is started before the capture begins, so text it wrote straight to the inherited
  // standard error would miss the capture. What is captured has to be passed on by this process
  // while it polls.
  ASSERT_TRUE(system.startProgram("/bin/sh", {"sh", "-c", "echo first >&2; echo second >&2; exit 4"}, "",
                                  &child));
  testing::internal::CaptureStderr();
  int exitCode = -1;
  // The starting text shows that polling a running child sets the string to empty and does not
  // merely leave it alone.
  std::string errors = "not set";
  System::ProgramState state = System::ProgramState::running;
  while ((state = system.pollProgram(child, &exitCode, &errors)) == System::ProgramState::running) {
    EXPECT_EQ(errors, "") << "nothing while it runs";
    usleep(1000);
  }
  const std::string passedOn = testing::internal::GetCapturedStderr();
  EXPECT_EQ(state, System::ProgramState::exited);
  EXPECT_EQ(exitCode, 4);
  EXPECT_EQ(errors, "first\nsecond\n");
  EXPECT_EQ(passedOn, "first\nsecond\n");
}

TEST(LinuxPrograms, TheWorkingDirectoryIsTheChildsOnly)
{
  quillon::test::TempFolder folder;
  const std::string before = std::filesystem::current_path().string();
  const std::string dir = folder.path().string();
  winapi::LinuxSystem system;
  System::Program child = 0;
  // The file name is relative, so where it turns up already shows the child's directory; the
  // printed path is checked as well.
  ASSERT_TRUE(system.startProgram("/bin/sh", {"sh", "-c", "pwd > where.txt"}, dir, &child));
  int exitCode = -1;
  ASSERT_EQ(waitFor(system, child, &exitCode), System::ProgramState::exited);
  std::ifstream where(folder.path() / "where.txt");
  std::string line;
  std::getline(where, line);
  // Both sides are made canonical because the temporary folder may be reached through a symbolic
  // link, which pwd may or may not resolve.
  EXPECT_EQ(std::filesystem::canonical(line), std::filesystem::canonical(dir));
  EXPECT_EQ(std::filesystem::current_path().string(), before);
}

TEST(LinuxModules, LoadResolveAndFreeARealModule)
{
  winapi::LinuxSystem system;
  System::Module module = system.loadLibrary(quillon::test::binaryPath(WINAPI_TEST_MODULE));
  ASSERT_NE(module, nullptr);
  // procAddress gives an untyped address, so the cast has to match the function's real signature.
  // The pointer must not be called once the module is freed.
  auto answer = reinterpret_cast<int (*)()>(system.procAddress(module, "quillon_test_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(system.procAddress(module, "no_such_export"), nullptr);
  EXPECT_TRUE(system.freeLibrary(module));

  // A bare name is never searched for, and a missing file loads nothing.
  const std::string bare = std::filesystem::path(WINAPI_TEST_MODULE).filename().string();
  EXPECT_EQ(system.loadLibrary(bare), nullptr);
  EXPECT_EQ(system.loadLibrary("/usr/lib/msi.dll"), nullptr);
  EXPECT_EQ(system.procAddress(nullptr, "quillon_test_answer"), nullptr);
}

TEST(FakePrograms, ScriptedOutcomesThenRealChildren)
{
  winapi::FakeSystem fake;
  // Each entry says whether the start succeeds, then the state and the exit code that polling
  // reports. Starts take them in order: the first ends with 3010, a code too large for a real
  // Linux child's eight-bit status, the second crashes and the third does not start at all.
  fake.programOutcomes = {{true, System::ProgramState::exited, 3010},
                          {true, System::ProgramState::crashed, 0},
                          {false, System::ProgramState::exited, 0}};
  System::Program child = 0;
  int exitCode = 0;
  ASSERT_TRUE(fake.startProgram("C:\\x\\a.exe", {"a.exe", "/q"}, "C:\\x", &child));
  EXPECT_EQ(fake.pollProgram(child, &exitCode), System::ProgramState::exited);
  EXPECT_EQ(exitCode, 3010);
  ASSERT_TRUE(fake.startProgram("C:\\x\\a.exe", {"a.exe"}, "C:\\x", &child));
  EXPECT_EQ(fake.pollProgram(child, &exitCode), System::ProgramState::crashed);
  EXPECT_FALSE(fake.startProgram("C:\\x\\a.exe", {"a.exe"}, "C:\\x", &child));
  // The script is used up by now, so this start goes to the machine and its child has to be waited
  // for.
  ASSERT_TRUE(fake.startProgram("/bin/sh", {"sh", "-c", "exit 7"}, "", &child));
  EXPECT_EQ(waitFor(fake, child, &exitCode), System::ProgramState::exited);
  EXPECT_EQ(exitCode, 7);
  // The refused third start is recorded too, which makes four runs: three scripted and one real.
  ASSERT_EQ(fake.programRuns.size(), 4u);
  EXPECT_EQ(fake.programRuns[0].arguments, (std::vector<std::string>{"a.exe", "/q"}));
  EXPECT_EQ(fake.programRuns[0].workingDirectory, "C:\\x");
}

TEST(FakeModules, OnlyPathsInTheTableLoad)
{
  winapi::FakeSystem fake;
  int marker = 0;
  // The address of a local variable serves as the export, so the lookup can be checked by identity
  // without any code to call.
  fake.modules["C:\\WINDOWS\\system32\\a.dll"] = {{"f", &marker}};
  System::Module module = fake.loadLibrary("C:\\WINDOWS\\system32\\a.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_EQ(fake.procAddress(module, "f"), &marker);
  EXPECT_EQ(fake.procAddress(module, "g"), nullptr);
  EXPECT_EQ(fake.loadLibrary("a.dll"), nullptr);
  EXPECT_TRUE(fake.freeLibrary(module));
  // Freeing ends the handle: a second free reports failure and lookups through it find nothing,
  // although the path is still in the table.
  EXPECT_FALSE(fake.freeLibrary(module));
  EXPECT_EQ(fake.procAddress(module, "f"), nullptr);
  // Requests are recorded whether or not they succeed, so the bare name is listed as well.
  EXPECT_EQ(fake.loadRequests, (std::vector<std::string>{"C:\\WINDOWS\\system32\\a.dll", "a.dll"}));
}

}  // namespace
