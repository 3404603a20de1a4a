#include "platform/appshell/shell_main.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int code;
  std::string out, err;
};

Outcome runShell(std::vector<std::string> args)
{
  args.insert(args.begin(), "plystack");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int code = voQUI::run(int(args.size()), argv.data(), out, err);
  return {code, out.str(), err.str()};
}

TEST(Shell, VersionNamesTheProduct)
{
  Outcome r = runShell({"--version"});
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, "Project Quillon 1.2.0\n");
  EXPECT_EQ(r.err, "");
}

TEST(Shell, HelpGoesToStandardOutput)
{
  Outcome r = runShell({"--help"});
  EXPECT_EQ(r.code, 0);
  EXPECT_NE(r.out.find("Usage: plystack"), std::string::npos);
}

TEST(Shell, BadCommandLinesFailWithUsageOnStandardError)
{
  for (auto args : {std::vector<std::string>{"--frobnicate"}, std::vector<std::string>{}}) {
    Outcome r = runShell(args);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("Usage: plystack"), std::string::npos);
  }
  EXPECT_NE(runShell({"--frobnicate"}).err.find("unknown option '--frobnicate'"), std::string::npos);
}

}  // namespace
