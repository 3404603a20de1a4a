#include "kerfwork/base/file_util.h"

#include <array>
#include <system_error>
#include <vector>

namespace kerfwork {

namespace fs = std::filesystem;

namespace {

bool is_separator(char c)
{
  return c == '/' || c == static_cast<char>(fs::path::preferred_separator);
}

void append_part(std::string& path, const std::string& part)
{
  if (part.empty())
    return;
  if (!path.empty() && !is_separator(path.back()) && !is_separator(part.front()))
    path += static_cast<char>(fs::path::preferred_separator);
  path += part;
}

// Where the file-name part of `s` starts: after the last '/'.
std::size_t name_start(const std::string& s)
{
  const std::size_t slash = s.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// The last '.' inside the file-name part, or npos.
std::size_t name_dot(const std::string& s)
{
  const std::size_t dot = s.rfind('.');
  return dot == std::string::npos || dot < name_start(s) ? std::string::npos : dot;
}

bool is_output_extension(const std::string& extension)
{
  static const std::array<const char*, 5> extensions = {".pdf", ".eps", ".ps", ".dxf", ".txt"};
  for (const char* e : extensions)
    if (extension == e)
      return true;
  return false;
}

}  // namespace

std::string path_join(const std::string& a, const std::string& b)
{
  std::string path = a;
  append_part(path, b);
  return path;
}

std::string path_join(const std::string& a, const std::string& b, const std::string& c)
{
  return path_join(path_join(a, b), c);
}

std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d)
{
  return path_join(path_join(a, b, c), d);
}

std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e)
{
  return path_join(path_join(a, b, c, d), e);
}

std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f)
{
  return path_join(path_join(a, b, c, d, e), f);
}

std::string path_extension(const fs::path& path)
{
  const std::string name = path.filename().string();
  if (name == "." || name == "..")
    return {};
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string file_extension(const std::string& s)
{
  // A name without a '.' has no extension: returning the whole name would let
  // a file called "stl" pass for an STL file.
  const std::size_t dot = name_dot(s);
  if (dot == std::string::npos || dot == name_start(s))
    return {};
  return s.substr(dot + 1);
}

std::string file_stem(const std::string& s)
{
  const std::size_t start = name_start(s);
  const std::size_t dot = name_dot(s);
  return dot == std::string::npos ? s.substr(start) : s.substr(start, dot - start);
}

bool find_file(const fs::path& folder, const std::string& name, fs::path::string_type& found,
               int depth)
{
  std::error_code status_error;
  if (!fs::exists(fs::status(folder, status_error)) || status_error)
    return false;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory()) {
      // A negative depth searches nothing below: unlimited descent could loop
      // forever through a symbolic link to a parent folder.
      if (depth > 0 && find_file(entry.path(), name, found, depth - 1))
        return true;
    } else if (entry.path().filename().string() == name) {
      found = (folder / entry.path().filename()).native();
      return true;
    }
  }
  return false;
}

void remove_output_files(const std::string& folder, const std::string& prefix)
{
  fs::create_directories(folder);
  // Collected first: deleting while iterating leaves it open whether the
  // iteration still sees what was deleted.
  std::vector<fs::path> doomed;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(prefix) && is_output_extension(path_extension(entry.path())))
      doomed.push_back(entry.path());
  }
  for (const fs::path& path : doomed)
    fs::remove(path);
}

}  // namespace kerfwork
