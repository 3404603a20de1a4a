// The slots the list classes share (compare, copy, count, index, size and
// the members' print), run over every list class with the same cases.

#include "nurbs/core/curve.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/object_list.h"
#include "nurbs/core/point_records.h"
#include "nurbs/core/surface_list.h"
#include "nurbs/curves/curve_lists.h"
#include "testing/curve_fixtures.h"
#include "testing/kernel_test_support.h"
#include "testing/surface_fixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using ListSlotsTest = nurbs_test::KernelTest;

// How a test builds one list class: its k-th member, and appending a
// member; claimed gives the list's own count field, for the chain lists.
struct ListClass {
  std::string name;
  int id;
  // Each call builds a new member. Different k must give members that compare as different,
  // because one test sets members 0 to 2 against members 1 to 3 and expects the first pair to
  // differ.
  std::function<nu_ob*(int k)> member;
  // The list takes the member over: the tests delete the lists and leave the members to go with
  // them.
  std::function<void(nu_ob* list, nu_ob* member)> append;
  // Null where the class has no count to tamper with; the short-chain test skips such a class.
  std::function<int*(nu_ob* list)> claimed;
};

// The third number is 1 for k = 0 and 3 for k = 2, which is what tells the members apart.
nu_ob* curveMember(int k) { return O(nurbs_test::curveOf({nurbs_test::segment(0, 0, k + 1.0, 0, 0, 1)})); }

std::vector<ListClass> listClasses()
{
  return {
      {"curve list", NU_CRVS_LIST_ID, curveMember,
       [](nu_ob* l, nu_ob* m) { nu_crvl_app_crv(reinterpret_cast<nu_crvs_list*>(l), reinterpret_cast<nu_curve*>(m)); },
       [](nu_ob* l) { return &reinterpret_cast<nu_crvs_list*>(l)->n; }},
      {"surface list", NU_SRFS_LIST_ID,
       [](int k) { return O(nurbs_test::buildSurface(nurbs_test::surfaceCatalogue()[static_cast<std::size_t>(k)])); },
       [](nu_ob* l, nu_ob* m) { nu_srfl_app_srf(reinterpret_cast<nu_srfs_list*>(l), reinterpret_cast<nu_surface*>(m)); },
       [](nu_ob* l) { return &reinterpret_cast<nu_srfs_list*>(l)->n; }},
      {"point list list", NU_CPL_LIST_ID,
       [](int k) {
         // Both end points depend on k, so two lists built for different k differ at the first
         // point already.
         nu_cp_list* points = nu_bld_cpl(nullptr, nullptr, 2, 2);
         points->cp1->P[0] = k;
         points->cpn->P[1] = 2.0 * k;
         return O(points);
       },
       [](nu_ob* l, nu_ob* m) { nu_cpll_app_cpl(reinterpret_cast<nu_cpl_list*>(l), reinterpret_cast<nu_cp_list*>(m)); },
       [](nu_ob* l) { return &reinterpret_cast<nu_cpl_list*>(l)->n; }},
      {"object list", NU_LIST_ID, curveMember,
       [](nu_ob* l, nu_ob* m) {
         nu_list* list = reinterpret_cast<nu_list*>(l);
         // link0 heads a ring, so its prev is the last link. An empty list has no head to ask,
         // hence the null.
         list->link = list->link0 ? list->link0->prev : nullptr;  // append at the end
         nu_add_link(list, m, 1);
       },
       nullptr},
  };
}

// A list of the class holding members first .. first + count - 1.
nu_ob* listOf(const ListClass& c, int first, int count, std::vector<nu_ob*>* members = nullptr)
{
  // The caller owns the returned list. The optional vector receives borrowed pointers, which are
  // good for comparing identity while the list lives.
  nu_ob* list = nu_create(c.id);
  for (int k = first; k < first + count; ++k) {
    nu_ob* m = c.member(k);
    if (members) members->push_back(m);
    c.append(list, m);
  }
  return list;
}

TEST_F(ListSlotsTest, CountIndexCompareAndCopyAgreeOverEveryListClass)
{
  for (const ListClass& c : listClasses()) {
    SCOPED_TRACE(c.name);
    std::vector<nu_ob*> members;
    nu_ob* list = listOf(c, 0, 3, &members);
    // With three members the index wraps both ways in the cases below: 7 is 2 * 3 + 1 and gives
    // member 1, and -4 + 6 gives member 2.
    EXPECT_EQ(nu_count(list), 3);
    // Indices run modulo the count, negative ones from the end.
    for (auto [n, k] : std::vector<std::pair<int, int>>{{0, 0}, {2, 2}, {3, 0}, {-1, 2}, {-4, 2}, {7, 1}})
      EXPECT_EQ(nu_index(list, n), members[static_cast<std::size_t>(k)]) << n;

    nu_ob* copy = nu_copy(list);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(nu_count(copy), 3);
    // The copy holds members of its own, so the same index must give another pointer, while the
    // compare after it must still find the contents equal.
    EXPECT_NE(nu_index(copy, 1), members[1]);
    EXPECT_EQ(nu_compare(list, copy), 0);
    EXPECT_EQ(nu_size(copy), nu_size(list));

    nu_ob* shorter = listOf(c, 0, 2);
    // The first two members are the same, so what differs is the count, 3 against 2, and that is
    // code 501.
    EXPECT_EQ(nu_compare(list, shorter), 500 + 1);
    EXPECT_LT(nu_size(shorter), nu_size(list));
    nu_ob* other = listOf(c, 1, 3);
    // Members 1 to 3 make the counts equal, so the compare gets past the count and stops at a
    // member: 502.
    EXPECT_EQ(nu_compare(list, other), 500 + 2);

    nu_ob* empty = nu_create(c.id);
    // A count of zero leaves nothing to take the index modulo of, so the answer is null.
    EXPECT_EQ(nu_index(empty, 0), nullptr);
    EXPECT_EQ(nu_count(empty), 0);
    for (nu_ob* ob : {list, copy, shorter, other, empty}) nu_delete(&ob);
  }
}

TEST_F(ListSlotsTest, AListReadBackFromItsFileEqualsItself)
{
  for (const ListClass& c : listClasses()) {
    SCOPED_TRACE(c.name);
    // Empty, one member and several: the first has no member data, and the last also needs the
    // order kept.
    for (int count : {0, 1, 3}) {
      nu_ob* list = listOf(c, 0, count);
      nu_databuffer* file = nu_write_buffer(list);
      ASSERT_NE(file, nullptr) << count;
      // The list read back is independent of both the source and the buffer, so all three are
      // released separately.
      nu_ob* back = nu_read_buffer(file);
      ASSERT_NE(back, nullptr) << count;
      EXPECT_EQ(nu_count(back), count);
      EXPECT_EQ(nu_compare(list, back), 0) << count;
      nu_db_databuffer(&file);
      for (nu_ob* ob : {list, back}) nu_delete(&ob);
    }
  }
}

TEST_F(ListSlotsTest, AChainShorterThanItsCountComparesAsShort)
{
  for (const ListClass& c : listClasses()) {
    if (!c.claimed) continue;  // the object list is a ring: it cannot run short
    SCOPED_TRACE(c.name);
    nu_ob* a = listOf(c, 0, 3);
    nu_ob* b = listOf(c, 0, 3);
    *c.claimed(a) = 4;
    *c.claimed(b) = 4;
    // Both lists claim 4 but chain 3 members. The raised counts match, so the count rule passes
    // and the walk runs out at the fourth member, which is code 503 and not 501.
    EXPECT_EQ(nu_compare(a, b), 500 + 3);
    *c.claimed(a) = 3;
    *c.claimed(b) = 3;
    // The counts are back at 3 by now, so the lists are whole again when they are freed.
    for (nu_ob* ob : {a, b}) nu_delete(&ob);
  }
}

}  // namespace
