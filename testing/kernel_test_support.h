#pragma once
// Kernel test support: a counting allocator installed through the memory
// hooks (every release must pass the size it was allocated with; nothing may
// be left at the end of a test), recorders for the error and tick hooks, and
// counting lock hooks (pools are only active while a lock hook is set).

#include "nurbs/core/hooks.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <map>
#include <vector>

namespace nurbs_test {

struct Allocations {
  std::map<void*, std::size_t> live;
  long allocations = 0;
  long releases = 0;
  std::vector<std::size_t> badReleases;  // sizes that did not match
};

inline Allocations& allocations()
{
  static Allocations a;
  return a;
}

inline void* countingAlloc(std::size_t size)
{
  void* p = std::malloc(size == 0 ? 1 : size);
  allocations().live[p] = size;
  ++allocations().allocations;
  return p;
}

inline void countingFree(void** block, std::size_t size)
{
  if (!block || !*block) return;
  auto it = allocations().live.find(*block);
  if (it == allocations().live.end() || it->second != size)
    allocations().badReleases.push_back(size);
  if (it != allocations().live.end()) allocations().live.erase(it);
  ++allocations().releases;
  std::free(*block);
  *block = nullptr;
}

struct ErrorRecord {
  int routine, subcode, category, severity;
};

inline std::vector<ErrorRecord>& errors()
{
  static std::vector<ErrorRecord> e;
  return e;
}

inline int recordError(int routine, int subcode, int category, int severity, int* status)
{
  errors().push_back({routine, subcode, category, severity});
  return nu_error_default(routine, subcode, category, severity, status);
}

struct Locks {
  int locks = 0;
  int unlocks = 0;
};

inline Locks& locks()
{
  static Locks l;
  return l;
}

inline void countLock() { ++locks().locks; }
inline void countUnlock() { ++locks().unlocks; }

// Every kernel test runs under the counting allocator and the error recorder,
// with the shared pools emptied first and last, and checks that everything
// it allocated was released with the right size.
class KernelTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    nu_init();
    nu_cleanup();
    allocations() = Allocations{};
    errors().clear();
    locks() = Locks{};
    nu_mem_init_func(countingAlloc, countingFree);
    nu_error_init_func(recordError);
    nu_lock_init_func(countLock, countUnlock);
  }

  void TearDown() override
  {
    nu_cleanup();
    EXPECT_TRUE(allocations().live.empty()) << allocations().live.size() << " blocks left";
    EXPECT_TRUE(allocations().badReleases.empty()) << "released with a wrong size";
    EXPECT_EQ(locks().locks, locks().unlocks);
    nu_mem_init_func(nullptr, nullptr);
    nu_error_init_func(nullptr);
    nu_lock_init_func(nu_lock_default, nu_lock_default);
  }
};

// A kernel test whose class record `id` carries test slots: the record is
// saved before the test installs them and restored afterwards.
template <int id>
class PatchedClassTest : public KernelTest {
protected:
  void SetUp() override
  {
    KernelTest::SetUp();
    record_ = nu_get_class_record(id);
    saved_ = *record_;
  }
  void TearDown() override
  {
    *record_ = saved_;
    KernelTest::TearDown();
  }
  nu_class_record* record_ = nullptr;
  nu_class_record saved_{};
};

}  // namespace nurbs_test
