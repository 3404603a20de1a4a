/*
 * Builds, links, swaps and frees the circular records. A builder's first two arguments choose the
 * place in the ring: given first, a node goes before it, given second, after it, and with neither
 * it forms a ring of its own. The freeing calls take the address of the caller's pointer, because
 * they clear it once the ring or header is gone.
 */
#include "nurbs/core/ring_records.h"

#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

namespace {

using RingRecordTest = nurbs_test::KernelTest;

TEST_F(RingRecordTest, DataNodesRingAndFreeOnce)
{
  const double p[2] = {1, 2}, a[3] = {1, 1, 1}, b[3] = {2, 2, 2};
  nu_ccxd* first = nu_bld_ccxd(nullptr, nullptr, 0.1, 0.2, p, 2);
  EXPECT_EQ(first->next, first);
  nu_ccxd* second = nu_bld_ccxd(first, nullptr, 0.3, 0.4, p, 2);  // before first: at the end
  nu_ccxd* third = nu_bld_ccxd(nullptr, first, 0.5, 0.6, p, 2);   // after first
  // The ring now runs first, third, second and back to first.
  EXPECT_EQ(first->next, third);
  EXPECT_EQ(third->next, second);
  EXPECT_EQ(second->next, first);
  EXPECT_EQ(first->prev, second);
  // The third coordinate of a two-dimensional point is filled with 0.
  EXPECT_EQ(second->P[2], 0.0);
  nu_db_ccxd(&third);
  EXPECT_EQ(first->next, second);
  // third is gone, so the header counts two nodes and may be given either of them.
  nu_ccxh* header = nu_bld_ccxh(nullptr, 2, second);
  nu_db_ccxh(&header);  // frees the whole ring
  EXPECT_EQ(header, nullptr);

  // The flag 1 swaps the sides while building: s takes 0.9 and A takes b.
  nu_ccxd_eps* swapped = nu_bld_ccxd_eps(nullptr, nullptr, 0.1, 0.9, a, b, 0.5, 1, 3);
  EXPECT_EQ(swapped->s, 0.9);
  EXPECT_EQ(swapped->A[0], 2.0);
  nu_bld_ccxd_eps(swapped, nullptr, 0.2, 0.3, a, b, 0.0, 0, 3);
  nu_db_ccxdl_eps(&swapped);
  EXPECT_EQ(swapped, nullptr);

  nu_lsp* spans = nu_bld_lsp(nullptr, nullptr);
  nu_lsp* next = nu_bld_lsp(spans, nullptr);
  EXPECT_EQ(spans->next, next);
  EXPECT_EQ(next->next, spans);
  // The ring may be freed from any node. The callback frees one block at a time, with the size it
  // was allocated with.
  nu_db_loop(reinterpret_cast<void**>(&next), [](void** r) {
    void* block = *r;
    nu_dal_mem(&block, sizeof(nu_lsp));
  });
  EXPECT_EQ(next, nullptr);
}

TEST_F(RingRecordTest, FaceFaceDataFreesEveryLevel)
{
  nu_ffxd fields{};
  fields.P[0] = 3;
  fields.on_a = 7;
  nu_ffxd* data = nu_bld_ffxd(nullptr, fields);
  nu_ffxd* more = nu_bld_ffxd(data, fields);
  EXPECT_EQ(data->next, more);
  EXPECT_EQ(more->P[0], 3.0);
  EXPECT_EQ(more->on_a, 7);
  nu_fAfBxd* pair = nu_bld_fAfBxd(nullptr, nullptr, nullptr, data);
  // Placing other before pair puts it at the end of the ring, hence pair->prev.
  nu_fAfBxd* other = nu_bld_fAfBxd(pair, nullptr, nullptr, nu_bld_ffxd(nullptr, fields));
  EXPECT_EQ(pair->prev, other);
  nu_ffxdh* head = nu_bld_ffxdh(pair);
  // Frees the head, both pairs and the data rings below them.
  EXPECT_EQ(nu_db_ffxdh(&head), 0);
  EXPECT_EQ(head, nullptr);
  EXPECT_EQ(nu_db_ffxdh(nullptr), 1);
}

TEST_F(RingRecordTest, SwappedRingsReadFromTheOtherSideAndSwapBack)
{
  const double a[3] = {1, 2, 3}, b[3] = {4, 5, 6};
  nu_ccxd_eps* ring = nu_bld_ccxd_eps(nullptr, nullptr, 0.1, 0.9, a, b, 0.5, 0, 3);
  nu_bld_ccxd_eps(ring, nullptr, 0.2, 0.3, b, a, 0.0, 0, 3);
  ring->at_s_knot = 1;
  ring->md_A_to_B = 1;
  nu_ccxdl_swap_ab(ring);
  EXPECT_EQ(ring->s, 0.9);
  EXPECT_EQ(ring->t, 0.1);
  EXPECT_EQ(ring->A[0], 4);
  EXPECT_EQ(ring->B[2], 3);
  EXPECT_EQ(ring->at_s_knot, 0);
  EXPECT_EQ(ring->at_t_knot, 1);
  // The knot flags change sides with the parameters, but this field stays as it was.
  EXPECT_EQ(ring->md_A_to_B, 1);
  EXPECT_EQ(ring->next->s, 0.3);
  EXPECT_EQ(ring->next->A[0], 1);
  nu_ccxdl_swap_ab(ring);
  EXPECT_EQ(ring->s, 0.1);
  EXPECT_EQ(ring->next->A[0], 4);
  nu_ccxdl_swap_ab(nullptr);
  nu_db_ccxdl_eps(&ring);

  nu_csxd_eps* points = nu_bld_csxd_eps(nullptr, nullptr);
  nu_csxd_eps* second = nu_bld_csxd_eps(points, nullptr);
  points->C[0] = 3;
  points->C[1] = 4;
  second->S[2] = 2;
  nu_csxdl_set_dist(points);
  // The distance between C and S: (3, 4, 0) against zeros gives 5. The second node has only S[2] =
  // 2, which gives 2.
  EXPECT_DOUBLE_EQ(points->dist, 5.0);
  EXPECT_DOUBLE_EQ(second->dist, 2.0);
  nu_csxdl_set_dist(nullptr);
  nu_db_csxdl_eps(&points);
}

}  // namespace
