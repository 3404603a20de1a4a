/*
 * Checks that kernel objects and plain numbers survive being written to bytes and read back, and
 * that damaged input gives null. Stream tests write through io_->stream(), compare the bytes in
 * sink() and read them back from the same stream. After replacing the bytes by hand they rewind,
 * because the read position stays where the last read left it.
 */
#include "nurbs/core/object_file.h"

#include "nurbs/core/generic.h"
#include "nurbs/tests/byte_stream.h"
#include "testing/kernel_test_support.h"

#include <memory>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ObjectFileTest = nurbs_test::KernelTest;

class StreamTest : public ObjectFileTest {
protected:
  void SetUp() override
  {
    // The stream is made after the base fixture is up and released before it goes down, so its
    // whole life lies inside the fixture's.
    ObjectFileTest::SetUp();
    io_ = std::make_unique<nurbs_test::ByteStream>();
  }
  void TearDown() override
  {
    io_.reset();
    ObjectFileTest::TearDown();
  }
  std::vector<unsigned char>& sink() { return io_->bytes(); }
  std::size_t cursor() { return io_->cursor(); }
  std::unique_ptr<nurbs_test::ByteStream> io_;
};

TEST_F(StreamTest, BigEndianEncodings)
{
  const int ints[2] = {1, -2};
  const double one = 1.0;
  EXPECT_EQ(nu_fwrite_ints(ints, 2, io_->stream()), 2);
  EXPECT_EQ(nu_fwrite_doubles(&one, 1, io_->stream()), 1);
  // High byte first: -2 is 0xfffffffe in two's complement, and 1.0 has the bit pattern
  // 0x3ff0000000000000.
  EXPECT_EQ(sink(), (std::vector<unsigned char>{0, 0, 0, 1, 0xff, 0xff, 0xff, 0xfe, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0}));
  int back[2];
  double d;
  // Writing has not moved the read position, so reading starts at the first byte without a rewind.
  EXPECT_EQ(nu_fread_ints(back, 2, io_->stream()), 2);
  EXPECT_EQ(nu_fread_doubles(&d, 1, io_->stream()), 1);
  EXPECT_EQ(back[1], -2);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(nu_fread_ints(back, 1, io_->stream()), 0);  // nothing left
}

TEST_F(StreamTest, AbstractObjectsAreTheirClassName)
{
  nu_ob* ob = nu_create(NU_OB_ID);
  EXPECT_EQ(nu_write(ob, io_->stream()), 0);
  EXPECT_EQ(sink(), (std::vector<unsigned char>{0x4e, 0x55, 0x5f, 0x4f, 0x42, 0x00}));
  nu_ob* back = nu_read(io_->stream());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id, NU_OB_ID);
  EXPECT_EQ(nu_check(back), 0);
  nu_delete(&back);
  nu_delete(&ob);

  // An unknown class name is consumed, with its NUL, and gives nothing.
  sink().assign({'N', 'U', '_', 'X', 0, 'N', 'U', '_', 'O', 'B', 0});
  io_->rewind();
  EXPECT_EQ(nu_read(io_->stream()), nullptr);
  // Four letters and the NUL make 5, so the next read starts exactly at "NU_OB".
  EXPECT_EQ(cursor(), 5u);
  back = nu_read(io_->stream());
  ASSERT_NE(back, nullptr);
  nu_delete(&back);

  // 100 bytes without a NUL are refused after reading all of them.
  sink().assign(100, 'A');
  io_->rewind();
  EXPECT_EQ(nu_read(io_->stream()), nullptr);
  EXPECT_EQ(cursor(), 100u);
}

TEST_F(StreamTest, AClassWithoutDeletionIsNotReadAndLeavesNothing)
{
  // The surface/surface segment header cannot be read or deleted yet: its
  // name followed by anything gives nothing, and the fixture's counting
  // allocator finds every block given back.
  const char name[] = "NU_XSS_HEADER";
  // sizeof counts the terminating NUL, which the reader needs to find the end of the name: 14
  // bytes in all.
  sink().assign(name, name + sizeof name);
  sink().insert(sink().end(), 64, 0x8c);
  io_->rewind();
  EXPECT_EQ(nu_read(io_->stream()), nullptr);
}

TEST_F(ObjectFileTest, BufferLengthsAndRoundTrip)
{
  EXPECT_EQ(nu_get_databuffer_length(1), 1024);
  EXPECT_EQ(nu_get_databuffer_length(1024), 1024);
  // One byte over a full block takes a whole further block, while a length of 0 stays 0.
  EXPECT_EQ(nu_get_databuffer_length(1025), 2048);
  EXPECT_EQ(nu_get_databuffer_length(0), 0);
  nu_ob* ob = nu_create(NU_POB1_ID);
  nu_databuffer* buffer = nu_write_buffer(ob);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->length, 8);  // "NU_POB1" and its NUL
  nu_ob* back = nu_read_buffer(buffer);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(nu_compare(ob, back), 0);
  EXPECT_EQ(nu_set_class_write(99, nullptr), nullptr);
  nu_delete(&back);
  nu_delete(&ob);
  nu_db_databuffer(&buffer);
  EXPECT_EQ(buffer, nullptr);
}

}  // namespace
