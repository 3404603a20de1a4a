// A class sets only the slots it has; the generic layer answers the others
// with the neutral values: no neighbour, owner or member, no count, and no
// box of its own for lists that only gather their members' boxes.

#include "nurbs/core/generic.h"
#include "nurbs/core/object.h"
#include "nurbs/core/startup.h"

#include <gtest/gtest.h>

namespace {

TEST(UnsetSlots, AnswerTheNeutralValues)
{
  nu_init();
  const struct {
    int id;
    bool siblings;  // next and prev unset
    bool index;
    bool count;
    bool ownBox;  // box, boxdel and box_set unset
  } cases[] = {
      {NU_SPLINE_ID, false, true, false, false},     {NU_SURFACE_ID, true, true, true, false},
      {NU_POINT_ID, true, true, false, false},       {NU_SP_ARRAY_ID, true, true, false, false},
      {NU_CP_LIST_ID, false, true, false, false},    {NU_CPL_LIST_ID, true, false, false, false},
      {NU_CURVE_ID, true, false, false, false},      {NU_CRVS_LIST_ID, true, false, false, true},
      {NU_SRFS_LIST_ID, true, false, false, true},   {NU_LIST_ID, true, false, false, false},
      {NU_TSS_MESH_ID, true, true, true, false},
  };
  const double corner[3] = {0, 0, 0};
  for (const auto& c : cases) {
    nu_ob* ob = nu_create(c.id);
    ASSERT_NE(ob, nullptr) << nu_name(c.id);
    EXPECT_EQ(nu_owner(ob), nullptr) << nu_name(c.id);
    if (c.siblings) {
      EXPECT_EQ(nu_next(ob), nullptr) << nu_name(c.id);
      EXPECT_EQ(nu_prev(ob), nullptr) << nu_name(c.id);
    }
    if (c.index) {
      EXPECT_EQ(nu_index(ob, 0), nullptr) << nu_name(c.id);
    }
    if (c.count) {
      EXPECT_EQ(nu_count(ob), 0) << nu_name(c.id);
    }
    if (c.ownBox) {
      EXPECT_EQ(nu_box(ob), nullptr) << nu_name(c.id);
      EXPECT_EQ(nu_boxdel(ob), -1) << nu_name(c.id);
      EXPECT_EQ(nu_box_set(ob, corner, corner), -1) << nu_name(c.id);
    }
    nu_delete(&ob);
  }
}

}  // namespace
