#include "platform/basekit/app_output_stream.h"
#include "platform/basekit/ostream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(AppOutputStatusTab, IndentsEveryLineAboveItsLevelWhileItLives)
{
  zeOS::AppOutputStream& out = zeOS::AppOutput::getInstance();
  const int level = out.getLevel();
  out.setLevel(3);
  std::string text;
  auto previous = out.setSink([&](zeOS::AppOutputStream::Channel, std::string_view s) { text += s; });
  out.print(1, "a\n");
  {
    zeOS::AppOutputStatusTab tab;
    out.print(2, "b\nc\n");
    out.print(2, "d ");  // a line written in two messages is indented once
    out.print(2, "e\n");
    {
      zeOS::AppOutputStatusTab inner(2);
      out.print(2, "f\n");  // not above the inner scope's level
      out.error(3, "g\n");
    }
  }
  out.print(1, "h\n");
  out.setSink(previous);
  out.setLevel(level);
  EXPECT_EQ(text, "a\n  b\n  c\n  d e\n  f\n    g\nh\n");
}

}  // namespace
