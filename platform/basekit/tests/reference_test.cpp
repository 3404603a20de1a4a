#include "platform/basekit/reference.h"

#include <gtest/gtest.h>
#include <type_traits>

namespace {

// Counts itself, with const ref/unref, like the transacted objects do.
class SelfCounted {
public:
  explicit SelfCounted(int* deaths) : deaths_(deaths) {}
  void ref() const { ++count_; }
  void unref() const
  {
    if (count_-- == 1) delete this;
  }
  int count() const { return count_; }

private:
  ~SelfCounted() { ++*deaths_; }
  mutable int count_ = 0;
  int* deaths_;
};

struct Counted : ze::ReferenceCount {
  explicit Counted(int* d) : deaths(d) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};
struct Derived : Counted {
  using Counted::Counted;
};

TEST(Reference, SelfCountingClassWithConstRefUnref)
{
  int deaths = 0;
  {
    ze::Reference<SelfCounted> a(new SelfCounted(&deaths));
    EXPECT_EQ(a->count(), 1);
    ze::Reference<SelfCounted const> c = a;  // T -> T const
    EXPECT_EQ(a->count(), 2);
    ze::Reference<SelfCounted const> moved = std::move(c);
    EXPECT_FALSE(c);
    EXPECT_EQ(moved->count(), 2);
    EXPECT_TRUE(moved == a);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(Reference, ReferenceCountStartsAtZeroAndLastReleaseDeletes)
{
  int deaths = 0;
  auto* raw = new Derived(&deaths);
  EXPECT_EQ(raw->refCount(), 0);
  ze::Reference<Counted const> base;
  {
    ze::Reference<Derived> d(raw);
    base = d;
    EXPECT_EQ(raw->refCount(), 2);
  }
  EXPECT_EQ(deaths, 0);
  base = nullptr;
  EXPECT_EQ(deaths, 1);
}

TEST(Reference, AssignmentKeepsTheObjectWhenItHoldsTheOnlyCount)
{
  // Self-assignment and assignment of a handle to the same object must raise
  // before they drop, or the object dies in between.
  int deaths = 0;
  ze::Reference<Counted> a(new Counted(&deaths));
  ze::Reference<Counted>& alias = a;
  a = alias;
  a = a.get();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(a->refCount(), 1);
}

TEST(Reference, CopyOfAReferenceCountDoesNotCopyTheCount)
{
  int deaths = 0;
  ze::Reference<Counted> a(new Counted(&deaths));
  Counted copy(*a);
  EXPECT_EQ(copy.refCount(), 0);
  EXPECT_EQ(a->refCount(), 1);
}

TEST(Reference, ConvertsOnlyTowardsBaseAndConst)
{
  static_assert(std::is_convertible_v<ze::Reference<Derived>, ze::Reference<Counted const>>);
  static_assert(!std::is_convertible_v<ze::Reference<Counted>, ze::Reference<Derived>>);
  static_assert(!std::is_convertible_v<ze::Reference<Counted const>, ze::Reference<Counted>>);
}

}  // namespace
