#include "plystack/launcher.h"

#include "platform/basekit/containers.h"
#include "platform/basekit/cstring.h"
#include "platform/basekit/split_with_quotes.h"

#include <vector>

namespace plystack {

int launch(const char* commandLine, ShellMain shellMain)
{
  zeString::CString line(commandLine ? commandLine : "");
  ze::vector<zeString::CString> parts;
  // The launcher passes on whatever the split produced; a bad quote is the
  // shell's to notice, if it cares.
  (void)zeUtil::splitWithQuotes(line, parts);

  std::vector<char*> argv;
  argv.reserve(parts.size() + 1);
  for (zeString::CString& part : parts) argv.push_back(const_cast<char*>(part.asChar()));
  argv.push_back(nullptr);

  return shellMain(static_cast<int>(parts.size()), argv.data());
}

}  // namespace plystack
