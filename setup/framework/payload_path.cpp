#include "setup/framework/payload_path.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace {

bool isSeparator(char c) { return c == '/' || c == '\\'; }

// A directory as the created-set holds it: without a trailing separator, so
// "a/b/" made as an ancestor and "a/b" made whole are one entry.
std::string directoryKey(std::string directory)
{
  while (directory.size() > 1 && isSeparator(directory.back())) directory.pop_back();
  return directory;
}

}  // namespace

char payloadSeparator()
{
#ifdef _WIN32
  return '\\';
#else
  return '/';
#endif
}

TStr payloadNativePath(const TStr& path)
{
  std::string text = path.utf8();
  for (char& c : text)
    if (isSeparator(c)) c = payloadSeparator();
  TStr native;
  if (!path.isEmpty()) native.setUtf8(text.c_str());
  return native;
}

TStr payloadJoin(const TStr& path, const TStr& text)
{
  TStr joined = payloadNativePath(path);
  joined.join(payloadNativePath(text), payloadSeparator());
  return joined;
}

bool payloadExists(const TStr& path)
{
  winapi::System::FileStatus status;
  return payloadStatus(path, &status);
}

std::FILE* payloadOpen(const TStr& path, const char* mode)
{
  if (path.isEmpty()) return nullptr;
  return winapi::system().openFile(payloadNativePath(path).utf8(), mode);
}

bool payloadStatus(const TStr& path, winapi::System::FileStatus* status)
{
  return winapi::system().fileStatus(payloadNativePath(path).utf8(), status);
}

bool payloadMakePath(const TStr& path, std::set<std::string>* created)
{
  const std::string text = payloadNativePath(path).utf8();
  const auto make = [&](const std::string& directory) {
    const bool made = winapi::system().makeDirectory(directory);
    if (made && created) created->insert(directoryKey(directory));
    return made;
  };
  for (std::size_t at = text.find(payloadSeparator()); at != std::string::npos;
       at = text.find(payloadSeparator(), at + 1))
    make(text.substr(0, at + 1));
  return make(text);
}

void payloadRemovePath(const TStr& path, std::set<std::string>* only)
{
  const std::string text = payloadNativePath(path).utf8();
  const auto remove = [&](const std::string& directory) {
    if (only && !only->count(directoryKey(directory))) return;
    if (winapi::system().removeDirectory(directory) && only) only->erase(directoryKey(directory));
  };
  remove(text);
  for (std::size_t at = text.rfind(payloadSeparator()); at != std::string::npos && at > 0;
       at = text.rfind(payloadSeparator(), at - 1))
    remove(text.substr(0, at + 1));
}

bool payloadDeleteFile(const TStr& path)
{
  return !path.isEmpty() && winapi::system().removeFile(payloadNativePath(path).utf8());
}

bool payloadRenameFile(const TStr& from, const TStr& to)
{
  return winapi::system().renameFile(payloadNativePath(from).utf8(), payloadNativePath(to).utf8());
}

TStr payloadLastComponent(const TStr& path)
{
  const std::string_view text = path.utf8();
  const std::size_t at = text.find_last_of("/\\");
  TStr last;
  last.setUtf8(std::string(at == std::string_view::npos ? text : text.substr(at + 1)).c_str());
  return last;
}

TStr payloadExtension(const TStr& path)
{
  const std::string_view text = path.utf8();
  const std::size_t at = text.rfind('.');
  TStr extension;
  if (at != std::string_view::npos) extension.setUtf8(std::string(text.substr(at + 1)).c_str());
  return extension;
}

TStr payloadParentPath(const TStr& path)
{
  const std::string_view text = path.utf8();
  const std::size_t at = text.find_last_of("/\\");
  TStr parent;
  if (at != std::string_view::npos) parent.setUtf8(std::string(text.substr(0, at)).c_str());
  return parent;
}

bool payloadStaysInside(const TStr& path)
{
  const std::string_view text = path.utf8();
  if (text.empty()) return true;
  if (isSeparator(text.front())) return false;
  if (text.size() >= 2 && text[1] == ':') return false;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find_first_of("/\\", begin);
    if (end == std::string_view::npos) end = text.size();
    if (text.substr(begin, end - begin) == "..") return false;
    begin = end + 1;
  }
  return true;
}

bool payloadNamesDevice(const std::string& name)
{
  std::string stem = name.substr(0, name.find_first_of(".:"));
  while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) stem.pop_back();
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static constexpr std::array<std::string_view, 6> devices{"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  if (std::find(devices.begin(), devices.end(), stem) != devices.end()) return true;
  return stem.size() == 4 && (stem.compare(0, 3, "COM") == 0 || stem.compare(0, 3, "LPT") == 0) &&
         std::isdigit(static_cast<unsigned char>(stem[3]));
}

std::vector<std::string> payloadComponents(const TStr& path)
{
  const std::string text = path.utf8();
  std::vector<std::string> components;
  std::size_t begin = 0;
  while (begin <= text.size()) {
    std::size_t end = text.find_first_of("/\\", begin);
    if (end == std::string::npos) end = text.size();
    std::string component = text.substr(begin, end - begin);
    if (!component.empty() && component != ".") components.push_back(std::move(component));
    begin = end + 1;
  }
  return components;
}
