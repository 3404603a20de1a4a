/*
 * Expands %NAME% references in one left-to-right pass, collecting the text in a local string that
 * reaches the caller after the length check.
 */
#include "platform/winapi/environment_expansion.h"

namespace winapi {

namespace {

// Skips UTF-8 continuation bytes (10xxxxxx), so the two bytes C3 A9 count as 1.
std::size_t codePoints(const std::string& text)
{
  std::size_t count = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

bool expandReferences(const std::string& text, const VariableLookup& lookup, std::size_t maxChars,
                      std::string* result)
{
  std::string expanded;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t open = text.find('%', at);
    const std::size_t close = open == std::string::npos ? std::string::npos : text.find('%', open + 1);
    if (close == std::string::npos) {
      expanded.append(text, at, std::string::npos);
      break;
    }
    expanded.append(text, at, open - at);
    const std::string name = text.substr(open + 1, close - open - 1);
    std::string value;
    if (!name.empty() && lookup(name, &value)) {
      expanded += value;
      at = close + 1;
    } else {
      // The closing '%' may open the next reference.
      expanded.append(text, open, close - open);
      // With only B known, "%A%B%" copies "%A", resumes at the second '%' and then expands %B%.
      at = close;
    }
  }
  // The 1 is the terminator: four characters need maxChars of 5.
  if (codePoints(expanded) + 1 > maxChars) return false;
  *result = std::move(expanded);
  return true;
}

}  // namespace winapi
