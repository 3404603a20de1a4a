#include "platform/winapi/system.h"

#include "platform/winapi/linux_system.h"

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

System& system()
{
  static LinuxSystem builtIn;
  return installed ? *installed : builtIn;
}

}  // namespace winapi
