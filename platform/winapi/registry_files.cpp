#include "platform/winapi/registry_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <unistd.h>

namespace winapi {

namespace {

constexpr char hexDigits[] = "0123456789abcdef";

std::string hexBytes(const std::uint8_t* bytes, std::size_t count)
{
  std::string text;
  text.reserve(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    text += hexDigits[bytes[i] >> 4];
    text += hexDigits[bytes[i] & 0xF];
  }
  return text;
}

std::string hexName(const std::u16string& name)
{
  std::string text;
  for (char16_t c : name) {
    const std::uint8_t units[2] = {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)};
    text += hexBytes(units, 2);
  }
  return text;
}

int hexValue(char c)
{
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool parseBytes(const std::string& text, std::vector<std::uint8_t>* bytes)
{
  if (text.size() % 2) return false;
  bytes->clear();
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const int high = hexValue(text[i]), low = hexValue(text[i + 1]);
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<std::uint8_t>(high << 4 | low));
  }
  return true;
}

bool parseName(const std::string& text, std::u16string* name)
{
  std::vector<std::uint8_t> bytes;
  if (!parseBytes(text, &bytes) || bytes.size() % 2) return false;
  name->clear();
  for (std::size_t i = 0; i < bytes.size(); i += 2) *name += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  return true;
}

void formatNode(const RegistryStore::Node& node, const std::string& path, std::ostringstream& out)
{
  out << '[' << path << "]\n";
  for (const RegistryStore::Value& value : node.values)
    out << hexName(value.name) << '=' << value.type << ':' << hexBytes(value.data.data(), value.data.size()) << '\n';
  for (const RegistryStore::Node& child : node.children)
    formatNode(child, path.empty() ? hexName(child.name) : path + '\\' + hexName(child.name), out);
}

// The node at the hex-encoded `path`, created with its ancestors; null when
// a component does not parse or is empty.
RegistryStore::Node* nodeAt(RegistryStore::Node& tree, const std::string& path)
{
  RegistryStore::Node* node = &tree;
  std::istringstream parts(path);
  std::string part;
  while (!path.empty() && std::getline(parts, part, '\\')) {
    std::u16string name;
    if (!parseName(part, &name) || name.empty()) return nullptr;
    const std::u16string folded = RegistryStore::fold(name);
    auto at = node->children.begin();
    while (at != node->children.end() && RegistryStore::fold(at->name) < folded) ++at;
    if (at == node->children.end() || RegistryStore::fold(at->name) != folded) {
      RegistryStore::Node fresh;
      fresh.name = name;
      at = node->children.insert(at, std::move(fresh));
    }
    node = &*at;
  }
  return node;
}

void parseValueLine(const std::string& line, RegistryStore::Node& node)
{
  const std::size_t equals = line.find('='), colon = line.find(':', equals);
  if (equals == std::string::npos || colon == std::string::npos) return;
  RegistryStore::Value value;
  const std::string type = line.substr(equals + 1, colon - equals - 1);
  if (type.empty() || type.size() > 9 || type.find_first_not_of("0123456789") != std::string::npos) return;
  value.type = static_cast<std::uint32_t>(std::stoul(type));
  if (!parseName(line.substr(0, equals), &value.name) || !parseBytes(line.substr(colon + 1), &value.data)) return;
  const std::u16string folded = RegistryStore::fold(value.name);
  for (const RegistryStore::Value& existing : node.values)
    if (RegistryStore::fold(existing.name) == folded) return;
  node.values.push_back(std::move(value));
}

std::string rootName(reg::Key root)
{
  switch (root) {
  case reg::classesRoot: return "HKEY_CLASSES_ROOT";
  case reg::currentUser: return "HKEY_CURRENT_USER";
  case reg::localMachine: return "HKEY_LOCAL_MACHINE";
  case reg::users: return "HKEY_USERS";
  case reg::currentConfig: return "HKEY_CURRENT_CONFIG";
  default: return "HKEY_DYN_DATA";
  }
}

}  // namespace

FileRegistryStore::FileRegistryStore(std::string userDirectory, std::string machineDirectory)
    : userDirectory_(std::move(userDirectory)), machineDirectory_(std::move(machineDirectory))
{
}

std::string FileRegistryStore::rootFile(reg::Key root) const
{
  const std::string& directory = root == reg::currentUser ? userDirectory_ : machineDirectory_;
  return (std::filesystem::path(directory) / (rootName(root) + ".ini")).string();
}

std::string FileRegistryStore::formatTree(const Node& tree)
{
  std::ostringstream out;
  formatNode(tree, "", out);
  return out.str();
}

RegistryStore::Node FileRegistryStore::parseTree(const std::string& text)
{
  Node tree;
  Node* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      current = nodeAt(tree, line.substr(1, line.size() - 2));
    else if (current)
      parseValueLine(line, *current);
  }
  return tree;
}

void FileRegistryStore::loadRoot(reg::Key root, Node& tree)
{
  std::ifstream in(rootFile(root), std::ios::binary);
  if (in) {
    std::ostringstream text;
    text << in.rdbuf();
    tree = parseTree(text.str());
  }
  // Every machine has its software key, from the first start on: programs
  // (the installer's administrator test among them) open it before they
  // write below it.
  if (root == reg::localMachine) nodeAt(tree, hexName(u"SOFTWARE"));
}

bool FileRegistryStore::mayWrite(reg::Key root) const
{
  const std::filesystem::path file = rootFile(root);
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  if (::access(file.parent_path().c_str(), W_OK) != 0) return false;
  return !std::filesystem::exists(file, error) || ::access(file.c_str(), W_OK) == 0;
}

bool FileRegistryStore::storeRoot(reg::Key root, const Node& tree)
{
  const std::string file = rootFile(root);
  const std::string temporary = file + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << formatTree(tree);
    if (!out.flush()) return false;
  }
  std::error_code error;
  std::filesystem::rename(temporary, file, error);
  if (!error) return true;
  std::filesystem::remove(temporary, error);
  return false;
}

}  // namespace winapi
