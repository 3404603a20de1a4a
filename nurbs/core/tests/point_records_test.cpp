/*
 * Exercises points, point lists, lists of lists and grids through the generic calls for checking,
 * boxing, moving, copying and filing. Records are written to a ByteStream and read back, then the
 * same bytes are cut short or patched to see that the reader returns null. Damage tests break one
 * field, expect a specific nu_check number and restore the field before going on, since later
 * steps and the final deletes use the same records.
 */
#include "nurbs/core/point_records.h"

#include "nurbs/core/boxes.h"
#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using PointTest = nurbs_test::KernelTest;
using nurbs_test::ByteStream;

// Builds a point the caller has to delete. An empty x gives dimension 0 and allocates no array.
nu_point* point(std::vector<double> x)
{
  auto* p = reinterpret_cast<nu_point*>(nu_create(NU_POINT_ID));
  p->dim = static_cast<int>(x.size());
  if (!x.empty()) {
    p->array = nu_al_dbl(p->dim);
    for (int i = 0; i < p->dim; ++i) p->array[i] = x[i];
  }
  return p;
}

nu_cp_list* polyline(const std::vector<std::vector<double>>& pts)
{
  // The dimension comes from the first point, so pts must not be empty.
  nu_cp_list* l = nu_bld_cpl(nullptr, nullptr, 0, static_cast<int>(pts[0].size()));
  for (const auto& x : pts) nu_cpl_app_pt(l, x.data());
  return l;
}

// Writes ob, reads it back from the same bytes and deletes nothing.
nu_ob* roundTrip(ByteStream& io, nu_ob* ob)
{
  io.bytes().clear();
  io.rewind();
  EXPECT_EQ(nu_write(ob, io.stream()), 0);
  return nu_read(io.stream());
}

// Every shorter prefix of the written bytes reads as nothing (and leaks
// nothing: the fixture counts).
void expectTruncationsRefused(ByteStream& io)
{
  // Works on a copy, because the stream's own bytes are overwritten with each prefix.
  const std::vector<unsigned char> whole = io.bytes();
  for (std::size_t n = 0; n < whole.size(); ++n) {
    io.bytes().assign(whole.begin(), whole.begin() + static_cast<long>(n));
    io.rewind();
    EXPECT_EQ(nu_read(io.stream()), nullptr) << n << " bytes";
  }
  // Puts the full record back, so that callers can go on to patch single fields in it.
  io.bytes() = whole;
}

void putInt(std::vector<unsigned char>& b, std::size_t at, int v)
{
  // Stores the highest byte first, the order in which these tests patch the file's ints: 1 << 30
  // becomes 64, 0, 0, 0.
  for (int k = 0; k < 4; ++k) b[at + k] = static_cast<unsigned char>(static_cast<unsigned>(v) >> (24 - 8 * k));
}

TEST_F(PointTest, PointFilesChecksAndItsBoxFollowsIt)
{
  ByteStream io;
  // Dimension 0 writes only its dimension and reads back bare.
  nu_point* empty = point({});
  nu_ob* back = roundTrip(io, O(empty));
  // 8 letters, a closing zero byte and a four-byte dimension: 13 bytes.
  EXPECT_EQ(io.bytes().size(), std::string("NU_POINT").size() + 1 + 4);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(reinterpret_cast<nu_point*>(back)->array, nullptr);
  EXPECT_EQ(reinterpret_cast<nu_point*>(back)->box, nullptr);
  EXPECT_EQ(nu_box(back), nullptr);
  nu_delete(&back);

  nu_point* p = point({1, 2, 3});
  nu_mmbox* box = nu_box(O(p));
  ASSERT_NE(box, nullptr);
  const double v[3] = {1, 1, 1};
  // The box was fetched before the move and is read through the same pointer after it, so
  // translate has to update it in place: (1, 2, 3) becomes (2, 3, 4).
  EXPECT_EQ(nu_translate(O(p), v), 0);
  EXPECT_EQ(box->min[2], 4.0);
  EXPECT_EQ(box->max[0], 2.0);
  EXPECT_EQ(nu_check(O(p)), 0);
  EXPECT_EQ(nu_size(O(p)), 16 + 24 + 8);
  EXPECT_EQ(nu_display(O(p)), -1);  // no display hook in this system

  back = roundTrip(io, O(p));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(p), back), 0);
  EXPECT_NE(reinterpret_cast<nu_point*>(back)->box, nullptr);
  expectTruncationsRefused(io);
  // The truncation test left the whole record in the stream, so its last four bytes can be patched
  // here.
  putInt(io.bytes(), io.bytes().size() - 4, 2);  // box flag other than 0/1
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);

  // Mirror in the plane x = 0, twice, is the identity; scale about a point.
  const double origin[3] = {0, 0, 0}, nx[3] = {1, 0, 0};
  EXPECT_EQ(nu_mirror(back, origin, nx), 0);
  EXPECT_EQ(reinterpret_cast<nu_point*>(back)->array[0], -2.0);
  EXPECT_EQ(nu_compare(O(p), back), 504);  // class code 4
  nu_mirror(back, origin, nx);
  EXPECT_EQ(nu_compare(O(p), back), 0);
  nu_ob* copy = nu_copy(O(p));
  EXPECT_EQ(nu_scale(copy, origin, 2.0), 0);
  EXPECT_EQ(reinterpret_cast<nu_point*>(copy)->array[2], 8.0);
  EXPECT_EQ(reinterpret_cast<nu_point*>(copy)->box->max[2], 8.0);

  // Damaged records, first failure.
  p->dim = -1;
  EXPECT_EQ(nu_check(O(p)), 2);
  p->dim = 3;
  double* saved = p->array;
  p->array = nullptr;
  EXPECT_EQ(nu_check(O(p)), 3);
  p->array = saved;

  nu_delete(&copy);
  nu_delete(&back);
  nu_ob* a = O(p);
  nu_delete(&a);
  a = O(empty);
  nu_delete(&a);
}

TEST_F(PointTest, PointListBuildChecksAndFiles)
{
  nu_cp_list* built = nu_bld_cpl(nullptr, nullptr, 3, 2);
  EXPECT_EQ(built->n, 3);
  EXPECT_EQ(built->box, nullptr);
  ASSERT_NE(built->cpn, nullptr);
  // Points built without coordinates hold 999.0 in each one until they are set.
  EXPECT_EQ(built->cp1->P[1], 999.0);
  EXPECT_EQ(built->cpn->P[0], 999.0);
  EXPECT_EQ(nu_check(O(built)), 0);

  struct Damage {
    const char* what;
    int n;
    bool firstHasPrev;
    int expected;
  };
  nu_cpoint stray{};
  // The chain really has three points, so counts of 4 and 2 are wrong in either direction; the
  // last case restores the count to 3 so that the prev link alone is at fault.
  for (const Damage& d : {Damage{"count above the chain", 4, false, 4},
                          Damage{"count below the chain", 2, false, 4},
                          Damage{"first point with a prev", 3, true, 5}}) {
    built->n = d.n;
    built->cp1->prev = d.firstHasPrev ? &stray : nullptr;
    EXPECT_EQ(nu_check(O(built)), d.expected) << d.what;
  }
  built->n = 3;
  built->cp1->prev = nullptr;
  nu_cpoint* keep = built->cp1;
  built->n = 0;
  EXPECT_EQ(nu_check(O(built)), 7);
  built->n = 3;
  built->cp1 = keep;

  nu_cp_list* l = polyline({{0, 0}, {2, 1}, {1, 3}});
  nu_mmbox* box = nu_box(O(l));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->max[0], 2.0);
  EXPECT_EQ(box->max[1], 3.0);
  ByteStream io;
  nu_ob* back = roundTrip(io, O(l));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(l), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(back)->cpn->P[1], 3.0);
  expectTruncationsRefused(io);

  // A box of another dimension than the list's is refused.
  std::vector<unsigned char> whole = io.bytes();
  // 11 bytes of name and zero, 8 bytes of two ints, then three points of two doubles each: the box
  // starts at byte 67.
  const std::size_t boxAt = std::string("NU_CP_LIST").size() + 1 + 8 + 3 * 16;
  putInt(io.bytes(), boxAt, 1);
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);
  // A count the bytes cannot back fails without building it.
  io.bytes() = whole;
  // The count is the first int after the name. The patched bytes start from the saved whole
  // record, so the box dimension is correct again.
  putInt(io.bytes(), std::string("NU_CP_LIST").size() + 1, 0x7fffffff);
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);

  // Moves: translate carries the box; mirror leaves it stale until asked.
  const double v[2] = {1, 0};
  // The largest x was 2 and moves to 3.
  EXPECT_EQ(nu_translate(back, v), 0);
  EXPECT_EQ(reinterpret_cast<nu_cp_list*>(back)->box->max[0], 3.0);
  const double origin[2] = {0, 0}, ny[2] = {0, 1};
  EXPECT_EQ(nu_mirror(back, origin, ny), 0);
  EXPECT_FALSE(nu_q_box_valid(reinterpret_cast<nu_cp_list*>(back)->box));
  // Asking through nu_box recomputes the stale box: the y values 0, 1, 3 became 0, -1, -3.
  EXPECT_EQ(nu_box(back)->min[1], -3.0);

  nu_ob* copy = nu_copy(O(l));
  EXPECT_EQ(nu_compare(O(l), copy), 0);
  ASSERT_NE(reinterpret_cast<nu_cp_list*>(copy)->box, nullptr);  // the source's box goes along
  EXPECT_EQ(nu_box_compare(reinterpret_cast<nu_cp_list*>(copy)->box, l->box, 2), 0);

  for (nu_ob* ob : {O(built), O(l), back, copy}) nu_delete(&ob);
}

TEST_F(PointTest, ListOfListsAppendsChecksAndFiles)
{
  nu_cpl_list* ll = nu_bld_cpl_l(0, nullptr, nullptr);
  nu_cp_list* a = polyline({{0, 0, 0}, {1, 0, 0}});
  nu_cpll_app_cpl(ll, a);
  EXPECT_EQ(ll->n, 1);
  EXPECT_EQ(ll->cpl1, a);
  EXPECT_EQ(ll->cpln, a);
  nu_cp_list* b = polyline({{0, 5}, {-1, 2}});  // two-dimensional member
  nu_cpll_app_cpl(ll, b);
  EXPECT_EQ(nu_check(O(ll)), 0);
  EXPECT_EQ(nu_index(O(ll), -1), O(b));
  // Members may differ in dimension; the list answers with the largest. The two-dimensional member
  // adds nothing to the third box coordinate, which stays 0.
  EXPECT_EQ(nu_dim(O(ll)), 3);
  nu_mmbox* box = nu_box(O(ll));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->min[0], -1.0);
  EXPECT_EQ(box->max[1], 5.0);
  EXPECT_EQ(box->max[2], 0.0);

  // A count of 3 over two members must be noticed.
  ll->n = 3;
  EXPECT_EQ(nu_check(O(ll)), 5);
  ll->n = 2;

  ByteStream io;
  nu_ob* back = roundTrip(io, O(ll));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(ll), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  expectTruncationsRefused(io);

  // A member of another class is refused before its fields are read.
  nu_point* p = point({1, 2, 3});
  io.bytes().clear();
  io.rewind();
  // Builds a list-of-lists record by hand: the class name with its zero, a count of one, a point
  // where a point list belongs, then two zero ints.
  const std::string name = "NU_CPL_LIST";
  io.bytes().assign(name.begin(), name.end());
  io.bytes().push_back(0);
  const int one = 1;
  nu_fwrite_ints(&one, 1, io.stream());
  nu_write(O(p), io.stream());
  const int zero = 0;
  nu_fwrite_ints(&zero, 1, io.stream());
  nu_fwrite_ints(&zero, 1, io.stream());
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);

  for (nu_ob* ob : {O(ll), back, O(p)}) nu_delete(&ob);
}

TEST_F(PointTest, GridLinksChecksAndFiles)
{
  nu_sp_array* g = nu_bld_sp_ary(3, 2, 2);
  EXPECT_EQ(nu_check(O(g)), 0);
  // With 3 points along unext and 2 along vnext, the last point is two steps along the first row
  // and one step across.
  EXPECT_EQ(g->spn, g->sp1->unext->unext->vnext);
  int k = 0;
  // Walks row by row with k from 0 to 5. The last point, k = 5, gets x = 5 % 3 = 2 and y = 1 + 2.5
  // = 3.5, which the read-back below looks for.
  for (nu_spt* row = g->sp1; row; row = row->vnext)
    for (nu_spt* p = row; p; p = p->unext, ++k) {
      p->P[0] = k % 3;
      p->P[1] = k / 3 + 0.5 * k;
    }

  nu_sp_array* empty = nu_bld_sp_ary(0, 0, 2);
  EXPECT_EQ(nu_check(O(empty)), 0);

  ByteStream io;
  nu_ob* back = roundTrip(io, O(g));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(g), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  auto* bg = reinterpret_cast<nu_sp_array*>(back);
  EXPECT_EQ(bg->spn->P[0], 2.0);
  EXPECT_EQ(bg->spn->P[1], 1 + 2.5);
  expectTruncationsRefused(io);
  // Sizes that the bytes cannot back fail without building the grid.
  putInt(io.bytes(), std::string("NU_SP_ARRAY").size() + 1 + 4, 1 << 30);
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);
  // Three counts whose product leaves 64 bits (found by fuzzing).
  for (int field = 0; field < 3; ++field)
    putInt(io.bytes(), std::string("NU_SP_ARRAY").size() + 1 + 4 * static_cast<std::size_t>(field), 0x7fffffff);
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);

  // After a mirror the stored box is stale until it is asked for again.
  nu_box(back);
  const double origin[2] = {0, 0}, nx[2] = {1, 0};
  EXPECT_EQ(nu_mirror(back, origin, nx), 0);
  EXPECT_EQ(nu_check(back), 23);
  nu_box(back);
  EXPECT_EQ(nu_check(back), 0);
  EXPECT_EQ(bg->box->min[0], -2.0);

  // Broken links, each with its own number.
  nu_spt* middle = g->sp1->unext;
  struct Damage {
    nu_spt** link;
    nu_spt* value;
    int expected;
  };
  for (const Damage& d : {Damage{&middle->unext->uprev, g->sp1, 20},
                          Damage{&middle->vnext->vprev, g->sp1, 14},
                          Damage{&middle->vnext, nullptr, 13},
                          Damage{&middle->unext, nullptr, 19}}) {
    // The link is put back after each check; otherwise the next case would report the earlier
    // damage, and the deletes would walk a broken grid.
    nu_spt* saved = *d.link;
    *d.link = d.value;
    EXPECT_EQ(nu_check(O(g)), d.expected);
    *d.link = saved;
  }
  nu_spt* first = g->sp1;
  g->sp1 = nullptr;
  EXPECT_EQ(nu_check(O(g)), 22);
  g->sp1 = first;

  nu_ob* copy = nu_copy(O(g));
  EXPECT_EQ(nu_compare(O(g), copy), 0);
  for (nu_ob* ob : {O(g), O(empty), back, copy}) nu_delete(&ob);
}

TEST_F(PointTest, PointListHelpers)
{
  nu_cp_list* l = polyline({{0, 0}, {0, 0}, {1, 0}, {1, 0}});
  // Points 1 and 2 coincide, as do 3 and 4, so one of each pair remains.
  EXPECT_EQ(nu_cpl_rem_dup(l), 2);
  EXPECT_EQ(l->n, 2);
  EXPECT_EQ(nu_check(O(l)), 0);
  EXPECT_EQ(l->cpn->P[0], 1.0);

  // The farthest pair decides, wherever it stands.
  nu_cp_list* pairs = polyline({{0, 0}, {10, 0}, {0, 1}, {1, 1}});
  double* a = nullptr;
  double* b = nullptr;
  // The list is read as consecutive pairs and the limit is a squared distance: the first pair is
  // 10 apart, and 100 exceeds 25 but not 101.
  EXPECT_EQ(nu_cpl_max_rng(pairs, &a, &b, 25.0), 1);
  EXPECT_EQ(b[0], 10.0);
  EXPECT_EQ(nu_cpl_max_rng(pairs, &a, &b, 101.0), 0);
  // a still points at coordinates inside the list, so this appends a copy of one of its own points
  // and makes the count odd.
  nu_cpl_app_pt(pairs, a);
  EXPECT_EQ(nu_cpl_max_rng(pairs, &a, &b, 0.0), 0);  // odd count
  EXPECT_EQ(nu_cpl_set_n(pairs), 5);

  for (nu_ob* ob : {O(l), O(pairs)}) nu_delete(&ob);
}

}  // namespace
