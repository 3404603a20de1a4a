#include "platform/basekit/split_with_quotes.h"

namespace zeUtil {
namespace {

bool isBlank(char c)
{
  return c == ' ' || c == '\t';
}

bool isEscapable(char c)
{
  return c == '"' || c == '\\';
}

}  // namespace

Error splitWithQuotes(const zeString::CString& text, ze::vector<zeString::CString>& parts)
{
  const std::string_view s = text.view();
  zeString::CString part;
  bool inPart = false;  // a part has started, even if it is still empty ("")
  bool quoted = false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (isBlank(c) && !quoted) {
      if (inPart) parts.push_back(std::move(part));
      part = {};
      inPart = false;
      continue;
    }
    inPart = true;
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\\' && i + 1 < s.size() && isEscapable(s[i + 1])) {
      part.append(s[++i]);
    } else {
      part.append(c);
    }
  }
  if (inPart) parts.push_back(std::move(part));
  if (quoted) return Error(Error::Syntax, "unbalanced quote in command line");
  return {};
}

}  // namespace zeUtil
