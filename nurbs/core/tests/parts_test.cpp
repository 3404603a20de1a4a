/*
 * Takes parts and the assembly that owns them through creation, writing, reading, copying,
 * comparison and deletion. The parts form a ring entered at part0, and a part points back to its
 * owner, so deleting one must repair both the ring and the entry.
 */
#include "nurbs/core/parts.h"

#include "nurbs/core/generic.h"
#include "nurbs/core/object_file.h"
#include "nurbs/core/point_records.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using PartTest = nurbs_test::KernelTest;
using nurbs_test::ByteStream;

// The parts pass to the assembly, so the caller deletes only the returned object.
nu_assembly* assemblyOfParts(int n)
{
  auto* a = reinterpret_cast<nu_assembly*>(nu_create(NU_ASSEMBLY_ID));
  for (int k = 0; k < n; ++k)
    nu_assy_app_part(a, reinterpret_cast<nu_part*>(nu_create(NU_PART_ID)));
  return a;
}

TEST_F(PartTest, PartsAndAssembliesRoundTripAndOwnTheirMembers)
{
  auto* lone = reinterpret_cast<nu_part*>(nu_create(NU_PART_ID));
  EXPECT_EQ(nu_check(O(lone)), 0);
  EXPECT_EQ(nu_count(O(lone)), 0);
  EXPECT_EQ(nu_display(O(lone)), -1);
  double lo[3] = {7, 7, 7};
  EXPECT_EQ(nu_box_get(O(lone), lo, nullptr), 0);
  EXPECT_EQ(lo[0], 7.0);  // nothing written without shells

  nu_assembly* a = assemblyOfParts(2);
  EXPECT_EQ(nu_count(O(a)), 2);
  // Index -1 means the last member, which in a ring is the one before part0.
  EXPECT_EQ(nu_index(O(a), -1), O(a->part0->prev));
  EXPECT_EQ(a->part0->next->owner, a);
  EXPECT_EQ(nu_check(O(a)), 0);

  ByteStream io;
  ASSERT_EQ(nu_write(O(a), io.stream()), 0);
  nu_ob* back = nu_read(io.stream());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(O(a), back), 0);
  EXPECT_EQ(nu_check(back), 0);
  nu_ob* copy = nu_copy(back);
  EXPECT_EQ(nu_compare(copy, O(a)), 0);

  // Every truncation, a box of the wrong dimension and a member of another
  // class are refused without a leak.
  const std::vector<unsigned char> whole = io.bytes();
  // n stops one short of the full size, since the complete record is the one that does read.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    io.bytes().assign(whole.begin(), whole.begin() + static_cast<long>(n));
    io.rewind();
    EXPECT_EQ(nu_read(io.stream()), nullptr) << n;
  }
  io.bytes() = whole;
  // The record ends with six doubles, 48 bytes, so this is the low byte of the big-endian integer
  // just before them.
  io.bytes()[io.bytes().size() - 1 - 48] = 2;  // the box written with dimension 2
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);
  io.bytes().clear();
  io.rewind();
  const std::string name = "NU_ASSEMBLY";
  io.bytes().assign(name.begin(), name.end());
  io.bytes().push_back(0);
  const int one = 1;
  nu_fwrite_ints(&one, 1, io.stream());
  nu_ob* stray = O(nu_bld_cpl(nullptr, nullptr, 1, 3));
  nu_write(stray, io.stream());
  io.rewind();
  EXPECT_EQ(nu_read(io.stream()), nullptr);

  // Deleting the first part hands the assembly to the next one.
  nu_part* second = a->part0->next;
  nu_ob* first = O(a->part0);
  nu_delete(&first);
  EXPECT_EQ(a->part0, second);
  EXPECT_EQ(nu_count(O(a)), 1);
  // A ring of one part links to itself.
  EXPECT_EQ(second->next, second);

  // A class record registered with another size is reported.
  nu_class_record* record = nu_get_class_record(NU_ASSEMBLY_ID);
  const int size = record->size;
  record->size = size + 4;
  EXPECT_EQ(nu_check(O(a)), 1);
  record->size = size;

  // ob is a copy of each pointer, so the named variables are not cleared and must not be used
  // afterwards.
  for (nu_ob* ob : {O(lone), O(a), back, copy, stray}) nu_delete(&ob);
}

}  // namespace
