/*
 * Takes paths apart and joins them purely as text, without asking the file system. dirname and
 * basename first drop trailing separators; trunk and suffix then split the result of basename at
 * the same dot, so the two agree.
 */
#include "platform/basekit/filename.h"

#include <string>

namespace zeOS {
namespace {

// The path without trailing separators; "/" stays "/".
std::string trimmed(const Filename& f)
{
  std::string p = f.asUTF8();
  std::size_t end = p.find_last_not_of(Filename::separator);
  // Nothing but separators: "///" becomes "/", while an empty path stays empty.
  if (end == std::string::npos) return p.empty() ? p : std::string(1, Filename::separator);
  p.resize(end + 1);
  return p;
}

// Position of the suffix's dot in a base name, or npos.
std::size_t suffixDot(const std::string& base)
{
  std::size_t dot = base.rfind('.');
  return dot == 0 ? std::string::npos : dot;
}

}  // namespace

Filename Filename::join(const Filename& folder, const zeString::IString& name)
{
  if (folder.isEmpty()) return Filename(name);
  std::string path = folder.asUTF8();
  if (path.back() != separator) path += separator;
  path += name.asUTF8();
  return Filename(path.c_str());
}

Filename Filename::dirname() const
{
  std::string p = trimmed(*this);
  std::size_t last = p.rfind(separator);
  if (last == std::string::npos) return {};
  // Steps back over a run of separators: in "a//b" last is 2 and end is 0, which leaves "a".
  std::size_t end = p.find_last_not_of(separator, last);
  // Only separators precede the name, as in "/b", so the folder is the root.
  if (end == std::string::npos) return Filename(std::string(1, separator).c_str());
  return Filename(p.substr(0, end + 1).c_str());
}

zeString::IString Filename::basename() const
{
  std::string p = trimmed(*this);
  std::size_t last = p.rfind(separator);
  // For the root nothing follows the separator, and the base name is empty.
  return zeString::IString(last == std::string::npos ? p.c_str() : p.substr(last + 1).c_str());
}

zeString::IString Filename::baseTrunk() const
{
  std::string base = basename().asUTF8();
  std::size_t dot = suffixDot(base);
  return zeString::IString(dot == std::string::npos ? base.c_str() : base.substr(0, dot).c_str());
}

zeString::IString Filename::baseSuffix() const
{
  std::string base = basename().asUTF8();
  std::size_t dot = suffixDot(base);
  return zeString::IString(dot == std::string::npos ? "" : base.substr(dot + 1).c_str());
}

}  // namespace zeOS
