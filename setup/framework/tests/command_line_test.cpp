#include "setup/framework/command_line.h"
#include "setup/framework/symbol_table.h"
#include "setup/testing/setup_test.h"

#include <vector>

namespace {

using quillon::test::SetupTest;

class CommandLineTest : public SetupTest {};

TEST_F(CommandLineTest, AssignmentsAndPositionalArguments)
{
  struct Case {
    QStringList arguments;
    QStringList positional;
    QStringList symbols;  // name=value of every global symbol afterwards
  };
  const std::vector<Case> cases{
      {{}, {}, {}},
      {{"-p", "a=b=c"}, {}, {"a=b=c"}},
      {{"-plog=D:\\setup.log"}, {}, {"log=D:\\setup.log"}},
      {{"-xp", "log=x"}, {}, {"log=x"}},
      {{"-p", "log=x"}, {}, {"log=x"}},
      {{"-p", "=x"}, {}, {}},
      {{"-p", "-q"}, {}, {}},
      {{"-p", "-q=1"}, {}, {"-q=1"}},
      {{"tools", "-v", "more"}, {"tools", "more"}, {}},
      {{"-p", "tools"}, {}, {}},
      {{"-q", "x"}, {"x"}, {}},
      {{"-p"}, {}, {}},
      {{"-pkey="}, {}, {}},
      {{"-p", "see a-b_1=v w"}, {}, {"a-b_1=v w"}},
      {{"p=x", "-"}, {"p=x"}, {}},
  };
  for (const Case& c : cases) {
    zecGlobalSymbols().clear();
    const TZecCommandLine line(c.arguments);
    EXPECT_EQ(QStringList(line), c.positional) << c.arguments.join(' ').toStdString();
    QStringList symbols;
    for (const QString& key : zecGlobalSymbols().keys()) {
      EXPECT_EQ(zecGlobalSymbols().type(key), SZecSymbol::String);
      symbols << key + "=" + zecGlobalSymbols().stringValue(key);
    }
    EXPECT_EQ(symbols, c.symbols) << c.arguments.join(' ').toStdString();
  }
}

TEST_F(CommandLineTest, ArgumentVectorSkipsTheProgramAndLogs)
{
  zecLogInstance()->open(path("setup.log"));
  const char* argv[] = {"setup.exe", "-p", "LANG=ko_KR", "tools"};
  const TZecCommandLine line(4, argv);
  EXPECT_EQ(QStringList(line), QStringList({"tools"}));
  EXPECT_EQ(zecSymbol("LANG"), "ko_KR");
  EXPECT_FALSE(zecReadSetting("LANG") == "ko_KR");
  EXPECT_TRUE(readAll(path("setup.log")).contains(" : Setting Command Line Parameter: LANG = ko_KR\n"));
  EXPECT_TRUE(TZecCommandLine(0, nullptr).isEmpty());
  EXPECT_TRUE(TZecCommandLine(1, argv).isEmpty());
}

}  // namespace
