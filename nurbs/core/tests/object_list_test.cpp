#include "nurbs/core/object_list.h"

#include "nurbs/core/box_record.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/spline.h"
#include "nurbs/core/vectors.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ListTest = nurbs_test::KernelTest;

nu_spline* line(double x)
{
  nu_spline* bs = nu_bld_bs_kn(2, nullptr, nullptr, 0, 1, 1, 0, 0, 1);
  nu_V_set2(bs->node0->Pw, x, 0);
  nu_V_set2(bs->noden->Pw, x + 1, 1);
  return bs;
}

TEST_F(ListTest, LinksIndexAndOwnership)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_spline* referenced = line(10);
  nu_add_link(list, O(line(0)), 1);
  nu_add_link(list, O(line(1)), 1);
  nu_add_link(list, O(referenced), 0);
  EXPECT_EQ(list->length, 3);
  EXPECT_EQ(list->dim, 2);
  EXPECT_EQ(nu_check(O(list)), 0);
  EXPECT_EQ(nu_index(O(list), -1), O(referenced));  // the last
  EXPECT_EQ(nu_index(O(list), 4), nu_index(O(list), 1));
  EXPECT_EQ(nu_count(O(list)), 3);

  // Moving the list never changes an object it only refers to.
  const double v[2] = {5, 5};
  EXPECT_EQ(nu_translate(O(list), v), 0);
  EXPECT_EQ(referenced->node0->Pw[0], 10.0);
  EXPECT_EQ(reinterpret_cast<nu_spline*>(nu_index(O(list), 2))->node0->Pw[0], 15.0);
  nu_mmbox* box = nu_box(O(list));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->min[0], 5.0);
  EXPECT_EQ(box->max[0], 16.0);

  // Walking the ring.
  list->link = list->link0;
  EXPECT_EQ(nu_ob_list(list), nu_index(O(list), 0));
  EXPECT_EQ(nu_ob_list(list), nu_index(O(list), 1));

  // A damaged length is reported.
  ++list->length;
  EXPECT_EQ(nu_check(O(list)), 11);
  --list->length;

  nu_ob* ob = O(list);
  nu_delete(&ob);
  nu_db_bs(&referenced);
}

TEST_F(ListTest, WriteReadRoundTrip)
{
  auto* list = reinterpret_cast<nu_list*>(nu_create(NU_LIST_ID));
  nu_add_link(list, O(line(0)), 1);
  nu_add_link(list, O(line(3)), 1);
  nu_databuffer* buffer = nu_write_buffer(O(list));
  ASSERT_NE(buffer, nullptr);
  nu_ob* back = nu_read_buffer(buffer);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(list), back), 0);
  // A truncated list fails without leaving anything behind.
  nu_databuffer shorter{buffer->length - 3, buffer->data};
  EXPECT_EQ(nu_read_buffer(&shorter), nullptr);
  nu_delete(&back);
  nu_db_databuffer(&buffer);
  nu_ob* ob = O(list);
  nu_delete(&ob);
}

TEST_F(ListTest, NestingBeyondAnyRealFileIsRefused)
{
  // A list holding a list holding a list ...: a few levels read back, a
  // hundred thousand are refused instead of exhausting the stack.
  auto nested = [](int depth) {
    std::vector<unsigned char> bytes;
    const unsigned char level[] = {'N', 'U', '_', 'L', 'I', 'S', 'T', 0, 0, 0, 0, 1};
    for (int i = 0; i < depth; ++i) bytes.insert(bytes.end(), level, level + sizeof level);
    bytes[bytes.size() - 1] = 0;  // the innermost list is empty
    return bytes;
  };
  for (int depth : {5, 100000}) {
    std::vector<unsigned char> bytes = nested(depth);
    nu_databuffer buffer{static_cast<int>(bytes.size()), bytes.data()};
    nu_ob* back = nu_read_buffer(&buffer);
    EXPECT_EQ(back != nullptr, depth == 5) << depth;
    nu_delete(&back);
  }
}

}  // namespace
