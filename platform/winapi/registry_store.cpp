/*
 * Answers the registry calls from trees in memory, one per predefined root, loaded when the root
 * is first used. An open key is a number that stands for a root, a case-folded path and the access
 * asked for, and the path is looked up again at each call. A handle whose key was deleted thus
 * answers keyDeleted, and works again if the key is recreated. The calls from openKey to deleteKey
 * take the mutex, and the helpers before them run under it. Edits go through change(), which asks
 * for permission, applies the edit, stores the root and undoes the edit if storing fails.
 */
#include "platform/winapi/registry_store.h"

#include <algorithm>
#include <cstring>

namespace winapi {

namespace {

// Asking for either of these rights makes openOrCreate test whether the root can be written at
// all.
constexpr reg::Access writeAccess = reg::setValue | reg::createSubKey;

// A sub-key path split at '\', case-folded or as given; empty components
// (doubled or trailing separators) name no key and are skipped.
std::vector<std::u16string> splitPath(const std::u16string& path, bool folded = true)
{
  std::vector<std::u16string> parts;
  std::u16string part;
  // The added separator closes the last part, so it needs no step after the loop: "A\\b" gives "a"
  // and "b".
  for (char16_t c : path + u'\\') {
    if (c != u'\\') {
      part += c;
      continue;
    }
    if (!part.empty()) parts.push_back(folded ? RegistryStore::fold(part) : part);
    part.clear();
  }
  return parts;
}

// Finds the first item whose name matches regardless of case, or end(). The caller must pass the
// name already folded; an unfolded capital would match nothing.
template <typename Items>
auto findNamed(Items& items, const std::u16string& folded)
{
  return std::find_if(items.begin(), items.end(),
                      [&](const auto& item) { return RegistryStore::fold(item.name) == folded; });
}

}  // namespace

// Lowers A to Z and the Latin-1 capitals 0xC0 to 0xDE by adding 0x20, so 0xC9 becomes 0xE9. 0xD7
// is the multiplication sign and stays. Letters outside these ranges are compared as they are.
std::u16string RegistryStore::fold(const std::u16string& name)
{
  std::u16string folded = name;
  for (char16_t& c : folded)
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) c = static_cast<char16_t>(c + 0x20);
  return folded;
}

RegistryStore::Node& RegistryStore::rootTree(reg::Key root)
{
  auto found = roots_.find(root);
  if (found != roots_.end()) return found->second;
  // The entry is made before loading, so a root whose file is missing or refused counts as loaded
  // and is not read again.
  Node& tree = roots_[root];
  loadRoot(root, tree);
  return tree;
}

// A predefined root needs no handle: it stands for an empty path with full access. Success does
// not mean that the key still exists; find() tells that.
bool RegistryStore::locate(reg::Key key, Location* where)
{
  if (reg::isPredefinedRoot(key)) {
    *where = {key, {}, reg::allAccess};
    return true;
  }
  auto found = handles_.find(key);
  if (found == handles_.end()) return false;
  *where = {found->second.root, found->second.path, found->second.access};
  return true;
}

// Expects a folded path, as findNamed does. The pointer is good only until the tree is next
// changed.
RegistryStore::Node* RegistryStore::find(const Location& where)
{
  Node* node = &rootTree(where.root);
  for (const std::u16string& part : where.path) {
    auto child = findNamed(node->children, part);
    if (child == node->children.end()) return nullptr;
    node = &*child;
  }
  return node;
}

reg::Result RegistryStore::resolve(reg::Key key, Location* where, Node** node)
{
  if (!locate(key, where)) return reg::invalidHandle;
  *node = find(*where);
  return *node ? reg::success : reg::keyDeleted;
}

template <typename Change>
reg::Result RegistryStore::change(reg::Key root, Change&& apply)
{
  if (!mayWrite(root)) return reg::accessDenied;
  Node& tree = rootTree(root);
  // A copy of the whole root, so that a failed store can be undone whatever `apply` did.
  Node before = tree;
  const reg::Result result = apply();
  // Nothing is restored on this way out, so `apply` must not edit the tree before it returns an
  // error.
  if (result != reg::success) return result;
  if (storeRoot(root, tree)) return reg::success;
  tree = std::move(before);
  return reg::writeFault;
}

reg::Result RegistryStore::openOrCreate(reg::Key parent, const std::u16string& subKey, reg::Access access,
                                        bool create, reg::Key* result)
{
  if (!result) return reg::invalidParameter;
  Location where;
  if (!locate(parent, &where)) return reg::invalidHandle;
  // Tested when the key is opened, not at the first write, so a program can learn from opening a
  // key whether it may write there.
  if ((access & writeAccess) && !mayWrite(where.root)) return reg::accessDenied;
  // The parent must still exist, even for a create; otherwise the loop below would bring back a
  // deleted key along with its new sub-key.
  if (!find(where)) return reg::keyDeleted;
  for (std::u16string& part : splitPath(subKey)) where.path.push_back(std::move(part));

  if (!find(where)) {
    if (!create) return reg::fileNotFound;
    if (!(where.access & reg::createSubKey)) return reg::accessDenied;
    // The same split without folding, so both lists have the same number of parts. Lookup uses the
    // folded ones, while new nodes keep the caller's spelling.
    const std::vector<std::u16string> given = splitPath(subKey, false);
    const reg::Result made = change(where.root, [&] {
      Node* node = &rootTree(where.root);
      // The index where the caller's part of the path begins. With two parts from the parent
      // handle and three given, it is 5 - 3 = 2, so part 2 is spelled as given[0].
      const std::size_t first = where.path.size() - given.size();
      for (std::size_t i = 0; i < where.path.size(); ++i) {
        auto child = findNamed(node->children, where.path[i]);
        if (child == node->children.end()) {
          Node fresh;
          fresh.name = i >= first ? given[i - first] : where.path[i];
          // Inserts in folded order, which keeps the children sorted for the next binary search
          // and gives enumKey its order.
          auto at = std::lower_bound(node->children.begin(), node->children.end(), where.path[i],
                                     [](const Node& n, const std::u16string& f) { return fold(n.name) < f; });
          child = node->children.insert(at, std::move(fresh));
        }
        node = &*child;
      }
      return reg::success;
    });
    if (made != reg::success) return made;
  }
  // Each open gets a handle of its own, even for a key already open, and each has to be closed. An
  // empty sub-key opens the parent key once more.
  const reg::Key handle = nextHandle_++;
  handles_[handle] = {where.root, where.path, access};
  *result = handle;
  return reg::success;
}

reg::Result RegistryStore::openKey(reg::Key parent, const std::u16string& subKey, reg::Access access,
                                   reg::Key* result)
{
  std::lock_guard lock(mutex_);
  return openOrCreate(parent, subKey, access, false, result);
}

reg::Result RegistryStore::createKey(reg::Key parent, const std::u16string& subKey, reg::Access access,
                                     reg::Key* result)
{
  std::lock_guard lock(mutex_);
  return openOrCreate(parent, subKey, access, true, result);
}

// Closing a predefined root succeeds and does nothing. A handle closed twice gives invalidHandle
// the second time.
reg::Result RegistryStore::closeKey(reg::Key key)
{
  std::lock_guard lock(mutex_);
  if (reg::isPredefinedRoot(key)) return reg::success;
  return handles_.erase(key) ? reg::success : reg::invalidHandle;
}

// Each result pointer may be null. Name lengths count UTF-16 units without a terminator, so
// enumValue needs one more than the maximum given here; data lengths are in bytes.
reg::Result RegistryStore::queryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* values,
                                        std::uint32_t* maxValueNameLength, std::uint32_t* maxValueDataLength)
{
  std::lock_guard lock(mutex_);
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  std::uint32_t longestName = 0, longestData = 0;
  for (const Value& value : node->values) {
    longestName = std::max(longestName, static_cast<std::uint32_t>(value.name.size()));
    longestData = std::max(longestData, static_cast<std::uint32_t>(value.data.size()));
  }
  if (subKeys) *subKeys = static_cast<std::uint32_t>(node->children.size());
  if (values) *values = static_cast<std::uint32_t>(node->values.size());
  if (maxValueNameLength) *maxValueNameLength = longestName;
  if (maxValueDataLength) *maxValueDataLength = longestData;
  return reg::success;
}

// `size` goes in as the room and comes back as the size needed, also when the room is too small.
// For 6 bytes of data and room for 4, it becomes 6, the result is moreData and nothing is copied.
// Null `data` just asks for the size.
reg::Result RegistryStore::queryValue(reg::Key key, const std::u16string& name, std::uint32_t* type, void* data,
                                      std::uint32_t* size)
{
  std::lock_guard lock(mutex_);
  if (data && !size) return reg::invalidParameter;
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  auto value = findNamed(node->values, fold(name));
  if (value == node->values.end()) return reg::fileNotFound;
  if (type) *type = value->type;
  const auto needed = static_cast<std::uint32_t>(value->data.size());
  if (!size) return reg::success;
  const std::uint32_t room = *size;
  *size = needed;
  if (!data) return reg::success;
  if (room < needed) return reg::moreData;
  // Empty data may have a null pointer, which memcpy must not be given even for zero bytes.
  if (needed) std::memcpy(data, value->data.data(), needed);
  return reg::success;
}

reg::Result RegistryStore::setValue(reg::Key key, const std::u16string& name, std::uint32_t type, const void* data,
                                    std::uint32_t size)
{
  std::lock_guard lock(mutex_);
  if (!data && size) return reg::invalidParameter;
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  if (!(where.access & reg::setValue)) return reg::accessDenied;
  return change(where.root, [&] {
    // Cannot be null: resolve found the key above, and the mutex has been held since.
    Node* target = find(where);
    auto value = findNamed(target->values, fold(name));
    // An existing value keeps its place and the spelling of its name; a new one goes to the end,
    // so the indexes enumValue uses for the others stay the same.
    if (value == target->values.end()) value = target->values.insert(target->values.end(), Value{name, type, {}});
    value->type = type;
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    value->data.assign(bytes, bytes + size);
    return reg::success;
  });
}

reg::Result RegistryStore::deleteValue(reg::Key key, const std::u16string& name)
{
  std::lock_guard lock(mutex_);
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  if (!(where.access & reg::setValue)) return reg::accessDenied;
  // Checked before the change, so a missing value does not cause the root to be rewritten, and the
  // erase below finds its value.
  if (findNamed(node->values, fold(name)) == node->values.end()) return reg::fileNotFound;
  return change(where.root, [&] {
    Node* target = find(where);
    target->values.erase(findNamed(target->values, fold(name)));
    return reg::success;
  });
}

// Indexes are plain positions: deleting a value moves the later ones down by one. `maxChars`
// includes the terminator, so a name of 3 units needs 4.
reg::Result RegistryStore::enumValue(reg::Key key, std::uint32_t index, std::u16string* name,
                                     std::uint32_t maxChars, std::uint32_t* type)
{
  std::lock_guard lock(mutex_);
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  if (index >= node->values.size()) return reg::noMoreItems;
  const Value& value = node->values[index];
  if (value.name.size() >= maxChars) return reg::moreData;  // no room for the terminator
  if (name) *name = value.name;
  if (type) *type = value.type;
  return reg::success;
}

reg::Result RegistryStore::enumKey(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars)
{
  std::lock_guard lock(mutex_);
  Location where;
  Node* node = nullptr;
  if (const reg::Result found = resolve(key, &where, &node); found != reg::success) return found;
  if (index >= node->children.size()) return reg::noMoreItems;
  const Node& child = node->children[index];
  if (child.name.size() >= maxChars) return reg::moreData;
  if (name) *name = child.name;
  return reg::success;
}

reg::Result RegistryStore::deleteKey(reg::Key parent, const std::u16string& subKey)
{
  std::lock_guard lock(mutex_);
  Location where;
  if (!locate(parent, &where)) return reg::invalidHandle;
  for (std::u16string& part : splitPath(subKey)) where.path.push_back(std::move(part));
  // The path is empty only for a root with an empty sub-key. With any other handle, an empty
  // sub-key deletes the handle's own key.
  if (where.path.empty()) return reg::accessDenied;  // a predefined root is never deleted
  Node* node = find(where);
  if (!node) return reg::fileNotFound;
  if (!node->children.empty()) return reg::accessDenied;  // only a key without sub-keys goes
  return change(where.root, [&] {
    // A node cannot remove itself, so the last part is cut off to reach the owner. `last` is a
    // copy, because pop_back destroys the original.
    Location above = where;
    const std::u16string last = above.path.back();
    above.path.pop_back();
    Node* owner = find(above);
    owner->children.erase(findNamed(owner->children, last));
    return reg::success;
  });
}

}  // namespace winapi
