#include "platform/winapi/system.h"

#include "platform/winapi/linux_system.h"
#include "platform/winapi/registry_store.h"

namespace winapi {

namespace {

System* installed = nullptr;

}  // namespace

System* setSystem(System* system)
{
  System* previous = installed;
  installed = system;
  return previous;
}

TrustRefusal System::registryRefusal(reg::Key root)
{
  RegistryStore* store = registryStore();
  return store ? store->refusal(root) : TrustRefusal{};
}

reg::Result System::regOpenKey(reg::Key parent, const std::u16string& subKey, reg::Access access,
                               reg::Key* result)
{
  RegistryStore* store = registryStore();
  return store ? store->openKey(parent, subKey, access, result) : reg::invalidHandle;
}

reg::Result System::regCreateKey(reg::Key parent, const std::u16string& subKey, reg::Access access,
                                 reg::Key* result)
{
  RegistryStore* store = registryStore();
  return store ? store->createKey(parent, subKey, access, result) : reg::invalidHandle;
}

reg::Result System::regCloseKey(reg::Key key)
{
  RegistryStore* store = registryStore();
  return store ? store->closeKey(key) : reg::invalidHandle;
}

reg::Result System::regQueryInfoKey(reg::Key key, std::uint32_t* subKeys, std::uint32_t* values,
                                    std::uint32_t* maxValueNameLength, std::uint32_t* maxValueDataLength)
{
  RegistryStore* store = registryStore();
  return store ? store->queryInfoKey(key, subKeys, values, maxValueNameLength, maxValueDataLength)
               : reg::invalidHandle;
}

reg::Result System::regQueryValue(reg::Key key, const std::u16string& name, std::uint32_t* type, void* data,
                                  std::uint32_t* size)
{
  RegistryStore* store = registryStore();
  return store ? store->queryValue(key, name, type, data, size) : reg::invalidHandle;
}

reg::Result System::regSetValue(reg::Key key, const std::u16string& name, std::uint32_t type, const void* data,
                                std::uint32_t size)
{
  RegistryStore* store = registryStore();
  return store ? store->setValue(key, name, type, data, size) : reg::invalidHandle;
}

reg::Result System::regDeleteValue(reg::Key key, const std::u16string& name)
{
  RegistryStore* store = registryStore();
  return store ? store->deleteValue(key, name) : reg::invalidHandle;
}

reg::Result System::regEnumValue(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars,
                                 std::uint32_t* type)
{
  RegistryStore* store = registryStore();
  return store ? store->enumValue(key, index, name, maxChars, type) : reg::invalidHandle;
}

reg::Result System::regEnumKey(reg::Key key, std::uint32_t index, std::u16string* name, std::uint32_t maxChars)
{
  RegistryStore* store = registryStore();
  return store ? store->enumKey(key, index, name, maxChars) : reg::invalidHandle;
}

reg::Result System::regDeleteKey(reg::Key parent, const std::u16string& subKey)
{
  RegistryStore* store = registryStore();
  return store ? store->deleteKey(parent, subKey) : reg::invalidHandle;
}

System& system()
{
  static LinuxSystem builtIn;
  return installed ? *installed : builtIn;
}

}  // namespace winapi
