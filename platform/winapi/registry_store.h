#pragma once
// winapi::RegistryStore: a registry held in memory — one tree of keys per
// predefined root, key and value names compared without regard to letter case
// (ASCII and Latin-1 letters), typed values kept as bytes, and a table of open
// handles. It answers the registry calls of System with the registry's own
// rules and result codes. Subclasses decide where a root's tree comes from,
// whether it may be written and where a changed tree goes (the file-backed
// store of LinuxSystem, the seeded one of FakeSystem).
//
// A handle names a path, not a node: a key deleted while open gives
// keyDeleted to its handles. All calls are serialised by one mutex.

#include "platform/winapi/registry_types.h"
#include "platform/winapi/trusted_path.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace winapi {

class RegistryStore {
public:
  struct Value {
    std::u16string name;
    std::uint32_t type = reg::typeNone;
    std::vector<std::uint8_t> data;
  };
  struct Node {
    std::u16string name;
    std::vector<Value> values;   // in the order they were first written
    std::vector<Node> children;  // sorted by folded name
  };

  virtual ~RegistryStore() = default;

  // The calls of System's registry facet; see system.h for each contract.
  reg::Result openKey(reg::Key parent, const std::u16string& subKey, reg::Access access, reg::Key* result);
  reg::Result createKey(reg::Key parent, const std::u16string& subKey, reg::Access access, reg::Key* result);
  reg::Result closeKey(reg::Key key);
  reg::Result queryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* values,
                           std::uint32_t* maxValueNameLength, std::uint32_t* maxValueDataLength);
  reg::Result queryValue(reg::Key key, const std::u16string& name, std::uint32_t* type, void* data,
                         std::uint32_t* size);
  reg::Result setValue(reg::Key key, const std::u16string& name, std::uint32_t type, const void* data,
                       std::uint32_t size);
  reg::Result deleteValue(reg::Key key, const std::u16string& name);
  reg::Result enumValue(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars,
                        std::uint32_t* type);
  reg::Result enumKey(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars);
  reg::Result deleteKey(reg::Key parent, const std::u16string& subKey);

  // The case-folded form used to compare names.
  static std::u16string fold(const std::u16string& name);

  // Why the store of `root` was last refused by the trusted-path rule (its
  // folder or file another user could change); no fault when it was not.
  virtual TrustRefusal refusal(reg::Key root) const { (void)root; return {}; }

protected:
  // Called once, the first time `root` is reached, to fill its tree.
  virtual void loadRoot(reg::Key root, Node& tree) { (void)root, (void)tree; }
  // Whether `root` may be changed at all (checked before any change and when
  // a key is opened with write access).
  virtual bool mayWrite(reg::Key root) const { (void)root; return true; }
  // Called after each change of `root`'s tree; false undoes the change and
  // the call returns writeFault.
  virtual bool storeRoot(reg::Key root, const Node& tree) { (void)root, (void)tree; return true; }

private:
  struct Handle {
    reg::Key root = reg::noKey;
    std::vector<std::u16string> path;  // folded components below the root
    reg::Access access = 0;
  };
  struct Location {
    reg::Key root = reg::noKey;
    std::vector<std::u16string> path;
    reg::Access access = 0;
  };

  bool locate(reg::Key key, Location* where);
  Node& rootTree(reg::Key root);
  Node* find(const Location& where);
  reg::Result resolve(reg::Key key, Location* where, Node** node);
  reg::Result openOrCreate(reg::Key parent, const std::u16string& subKey, reg::Access access, bool create,
                           reg::Key* result);
  template <typename Change>
  reg::Result change(reg::Key root, Change&& apply);

  std::recursive_mutex mutex_;
  std::map<reg::Key, Node> roots_;
  std::map<reg::Key, Handle> handles_;
  reg::Key nextHandle_ = 0x1000;
};

}  // namespace winapi
