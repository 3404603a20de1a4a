// Ring repair after reading: broken and corrupt rings of tedges,
// boundaries and faces become closed rings of the same members in the same
// order, with every prev the inverse of next.

#include "nurbs/wrappers/ring_repair.h"

#include "nurbs/core/parts.h"
#include "testing/brep_fixtures.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using RingRepairTest = nurbs_test::KernelTest;

// Every ring of the shell in order: the faces, each face's boundaries and
// each boundary's tedges (walked by next with a bound, so a corrupt ring
// shows as a wrong listing rather than a hang).
template <class T>
std::vector<const void*> walk(T* first)
{
  std::vector<const void*> out;
  for (T* m = first; m && out.size() < 100; m = m->next) {
    out.push_back(m);
    if (m->next == first) break;
  }
  return out;
}

std::vector<std::vector<const void*>> ringsOf(nu_shell* s)
{
  std::vector<std::vector<const void*>> out{walk(s->face)};
  for (nu_face* f : nu_ring::members(s->face)) {
    out.push_back(walk(f->ob));
    for (nu_boundary* b : nu_ring::members(f->ob)) out.push_back(walk(b->te0));
  }
  return out;
}

// Every member's prev is the member before it and the last closes the
// ring.
template <class T>
bool closedRing(T* first)
{
  std::vector<T*> members;
  if (!nu_ring::ringMembers(first, members)) return false;
  for (T* m : members)
    if (m->next->prev != m) return false;
  return true;
}

bool closedRings(nu_shell* s)
{
  if (!closedRing(s->face)) return false;
  for (nu_face* f : nu_ring::members(s->face)) {
    if (!closedRing(f->ob)) return false;
    for (nu_boundary* b : nu_ring::members(f->ob))
      if (!closedRing(b->te0)) return false;
  }
  return true;
}

struct Damage {
  std::string name;
  std::function<void(nu_shell*)> apply;
};

TEST_F(RingRepairTest, DamagedRingsCloseOverTheSameMembers)
{
  const Damage cases[] = {
      {"every prev missing",
       [](nu_shell* s) {
         for (nu_face* f : nu_ring::members(s->face)) {
           for (nu_tedge* te : nurbs_test::tedgesOf(f)) te->prev = nullptr;
           f->prev = nullptr;
         }
       }},
      {"faces written as a chain",
       [](nu_shell* s) {
         s->face->prev->next = nullptr;
         s->face->prev = nullptr;
       }},
      {"tedges written as a chain, prev pointing anywhere",
       [](nu_shell* s) {
         nu_tedge* first = s->face->next->ob->te0;
         first->prev->next = nullptr;
         for (nu_tedge* te = first; te; te = te->next) te->prev = first;
       }},
      // The last member leads back into the middle of its ring: a walk
      // that waits to come back to the first member never ends.
      {"tedge ring looping short of its first",
       [](nu_shell* s) {
         nu_tedge* first = s->face->ob->te0;
         first->prev->next = first->next;
       }},
      {"face ring looping onto its last member",
       [](nu_shell* s) {
         nu_face* last = s->face->prev;
         last->next = last;
       }},
  };
  for (const Damage& c : cases) {
    nu_shell* shell = nurbs_test::unitBoxShell();
    const auto rings = ringsOf(shell);
    c.apply(shell);
    zeNU::nuPtrLoopFix(shell);
    EXPECT_TRUE(closedRings(shell)) << c.name;
    EXPECT_EQ(ringsOf(shell), rings) << c.name;
    EXPECT_EQ(nu_check(O(shell)), 0) << c.name;
    nurbs_test::dropObject(shell);
  }
}

TEST_F(RingRepairTest, EachLevelRepairsItsOwnRingsOnly)
{
  nu_shell* shell = nurbs_test::twoFaceShell();
  nu_face* f = shell->face;
  nu_boundary* b = f->ob;
  b->te0->prev = nullptr;
  f->next->ob->te0->prev = nullptr;

  zeNU::nuPtrLoopFix(b);
  EXPECT_TRUE(closedRing(b->te0));
  EXPECT_EQ(f->next->ob->te0->prev, nullptr);  // the other face is not touched

  zeNU::nuPtrLoopFix(f->next);
  EXPECT_TRUE(closedRing(f->next->ob->te0));

  // Null records and empty rings are left alone.
  zeNU::nuPtrLoopFix(static_cast<nu_boundary*>(nullptr));
  zeNU::nuPtrLoopFix(static_cast<nu_face*>(nullptr));
  zeNU::nuPtrLoopFix(static_cast<nu_shell*>(nullptr));
  zeNU::nuPtrLoopFixFaceLoop(nullptr);
  nu_shell* empty = nu_bld_sh(nullptr, nullptr, nullptr, 0, nullptr);
  zeNU::nuPtrLoopFix(empty);
  EXPECT_EQ(empty->face, nullptr);
  nurbs_test::dropObject(empty);
  nurbs_test::dropObject(shell);
}

}  // namespace
