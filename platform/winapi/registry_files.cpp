/*
 * Turns registry trees into text and back, and keeps one such text per predefined root in a file
 * reached through the trusted-path functions. RegistryStore drives it: loadRoot fills a tree at
 * the first use of a root, mayWrite is asked before a change, and storeRoot writes the whole tree
 * after it. Both write steps go through openFolder, which makes the folder if needed and notes a
 * broken trust rule for refusal() to report. Reading is lenient: a line that does not parse is
 * dropped and the rest is kept.
 */
#include "platform/winapi/registry_files.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fcntl.h>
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

// Writes each UTF-16 unit low byte first, whatever the machine's byte order: u"A" becomes "4100".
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

// Empty text is valid and gives no bytes, as empty data and a value with an empty name need. After
// a failure `bytes` may hold the part read so far.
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

// Each unit takes four hex digits, so "4100" gives u"A" while "41" is refused.
bool parseName(const std::string& text, std::u16string* name)
{
  std::vector<std::uint8_t> bytes;
  if (!parseBytes(text, &bytes) || bytes.size() % 2) return false;
  name->clear();
  for (std::size_t i = 0; i < bytes.size(); i += 2) *name += static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
  return true;
}

// Writes a key's section and values before its sub-keys, so that each value line stands under its
// own header. Hex names contain no backslash, bracket or equals sign, so the separators cannot be
// mistaken.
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
    // Children stay sorted by folded name, the order that the binary search in
    // RegistryStore::openOrCreate relies on. Names that differ only in case meet in one node,
    // which keeps the first spelling.
    auto at = node->children.begin();
    while (at != node->children.end() && RegistryStore::fold(at->name) < folded) ++at;
    if (at == node->children.end() || RegistryStore::fold(at->name) != folded) {
      RegistryStore::Node fresh;
      fresh.name = name;
      at = node->children.insert(at, std::move(fresh));
    }
    // Taken after the insertion, which may have moved the siblings.
    node = &*at;
  }
  return node;
}

void parseValueLine(const std::string& line, RegistryStore::Node& node)
{
  // Without a '=' the search for the colon starts at npos and finds nothing, so the next test
  // covers both.
  const std::size_t equals = line.find('='), colon = line.find(':', equals);
  if (equals == std::string::npos || colon == std::string::npos) return;
  RegistryStore::Value value;
  const std::string type = line.substr(equals + 1, colon - equals - 1);
  // Nine digits make at most 999999999, which fits 32 bits, so stoul cannot throw and the cast
  // loses nothing.
  if (type.empty() || type.size() > 9 || type.find_first_not_of("0123456789") != std::string::npos) return;
  value.type = static_cast<std::uint32_t>(std::stoul(type));
  if (!parseName(line.substr(0, equals), &value.name) || !parseBytes(line.substr(colon + 1), &value.data)) return;
  const std::u16string folded = RegistryStore::fold(value.name);
  // Value names are unique regardless of case; of two lines with the same name the first is kept.
  for (const RegistryStore::Value& existing : node.values)
    if (RegistryStore::fold(existing.name) == folded) return;
  node.values.push_back(std::move(value));
}

// Any key not listed falls to the last name, so only predefined roots may be passed.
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
  // The key that value lines go to. A header that does not parse sets it to null, so the lines
  // below are dropped and do not land in the key before.
  Node* current = nullptr;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Lets a file with CR LF line ends parse as well.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']')
      current = nodeAt(tree, line.substr(1, line.size() - 2));
    else if (current)
      parseValueLine(line, *current);
  }
  return tree;
}

// Makes the folder even when the caller only asks whether it may write. The outcome is recorded
// each time, so a folder that passes clears an earlier refusal.
TrustedEntry FileRegistryStore::openFolder(reg::Key root) const
{
  const bool user = root == reg::currentUser;
  TrustedEntry folder = makeTrustedFolders(user ? userDirectory_ : machineDirectory_,
                                           user ? trusted_mode::privateFolder : trusted_mode::folder);
  record(root, folder.refusal());
  return folder;
}

void FileRegistryStore::record(reg::Key root, const TrustRefusal& refusal) const
{
  // Only the rule's own faults: a folder that cannot be made is no refusal.
  refusals_[root] = refusal.ruleBroken() ? refusal : TrustRefusal{};
}

TrustRefusal FileRegistryStore::refusal(reg::Key root) const
{
  const auto found = refusals_.find(root);
  return found == refusals_.end() ? TrustRefusal{} : found->second;
}

void FileRegistryStore::loadRoot(reg::Key root, Node& tree)
{
  const TrustedEntry file = openTrustedFile(rootFile(root));
  // A missing file is no fault: the tree stays as it came in. A file that breaks the trust rule is
  // not read either, but its refusal is recorded.
  if (file) {
    std::string text;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(file.fd(), buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(got));
    tree = parseTree(text);
  } else if (file.refusal().ruleBroken()) {
    record(root, file.refusal());
  }
  // Every machine has its software key, from the first start on: programs
  // (the installer's administrator test among them) open it before they
  // write below it.
  if (root == reg::localMachine) nodeAt(tree, hexName(u"SOFTWARE"));
}

// Asks for two rights. The folder must be writable, because storing puts a new file in it, and an
// existing file must be writable itself, though a rename alone would not need that. A file that
// does not exist yet is no obstacle. AT_EACCESS tests with the effective user, the one that file
// operations use.
bool FileRegistryStore::mayWrite(reg::Key root) const
{
  const TrustedEntry folder = openFolder(root);
  if (!folder || ::faccessat(folder.fd(), ".", W_OK, AT_EACCESS) != 0) return false;
  const std::string name = std::filesystem::path(rootFile(root)).filename().string();
  const TrustedEntry file = openTrustedFileIn(folder, name);
  if (!file && file.refusal().fault != TrustFault::missing) {
    record(root, file.refusal());
    return false;
  }
  return !file || ::faccessat(folder.fd(), name.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) == 0;
}

// A false return makes RegistryStore::change put the old tree back. The result of
// replaceTrustedFile is negated: one that tests false means the file was replaced.
bool FileRegistryStore::storeRoot(reg::Key root, const Node& tree)
{
  const TrustedEntry folder = openFolder(root);
  if (!folder) return false;
  const std::string name = std::filesystem::path(rootFile(root)).filename().string();
  return !replaceTrustedFile(folder, name, formatTree(tree),
                             root == reg::currentUser ? trusted_mode::privateFile : trusted_mode::file);
}

}  // namespace winapi
