#include "nurbs/core/object_file.h"

#include "nurbs/core/generic.h"
#include "nurbs/tests/kernel_test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using ObjectFileTest = nurbs_test::KernelTest;

// A byte sink and source through the stream hooks.
std::vector<unsigned char> sink;
std::size_t sinkWrite(void* buffer, std::size_t size, std::size_t count, void*)
{
  auto* bytes = static_cast<unsigned char*>(buffer);
  sink.insert(sink.end(), bytes, bytes + size * count);
  return count;
}
std::size_t cursor = 0;
std::size_t sourceRead(void* buffer, std::size_t size, std::size_t count, void*)
{
  std::size_t want = size * count;
  if (sink.size() - cursor < want) return 0;
  std::memcpy(buffer, sink.data() + cursor, want);
  cursor += want;
  return count;
}

class StreamTest : public ObjectFileTest {
protected:
  void SetUp() override
  {
    ObjectFileTest::SetUp();
    sink.clear();
    cursor = 0;
    savedWrite_ = nu_init_fwrite(sinkWrite);
    savedRead_ = nu_init_fread(sourceRead);
  }
  void TearDown() override
  {
    nu_init_fwrite(savedWrite_);
    nu_init_fread(savedRead_);
    ObjectFileTest::TearDown();
  }
  int stream_ = 0;
  nu_stream_fn savedWrite_ = nullptr, savedRead_ = nullptr;
};

TEST_F(StreamTest, BigEndianEncodings)
{
  const int ints[2] = {1, -2};
  const double one = 1.0;
  EXPECT_EQ(nu_fwrite_ints(ints, 2, &stream_), 2);
  EXPECT_EQ(nu_fwrite_doubles(&one, 1, &stream_), 1);
  EXPECT_EQ(sink, (std::vector<unsigned char>{0, 0, 0, 1, 0xff, 0xff, 0xff, 0xfe, 0x3f, 0xf0, 0, 0, 0, 0, 0, 0}));
  int back[2];
  double d;
  EXPECT_EQ(nu_fread_ints(back, 2, &stream_), 2);
  EXPECT_EQ(nu_fread_doubles(&d, 1, &stream_), 1);
  EXPECT_EQ(back[1], -2);
  EXPECT_EQ(d, 1.0);
  EXPECT_EQ(nu_fread_ints(back, 1, &stream_), 0);  // nothing left
}

TEST_F(StreamTest, AbstractObjectsAreTheirClassName)
{
  nu_ob* ob = nu_create(NU_OB_ID);
  EXPECT_EQ(nu_write(ob, &stream_), 0);
  EXPECT_EQ(sink, (std::vector<unsigned char>{0x4e, 0x55, 0x5f, 0x4f, 0x42, 0x00}));
  nu_ob* back = nu_read(&stream_);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->id, NU_OB_ID);
  EXPECT_EQ(nu_check(back), 0);
  nu_delete(&back);
  nu_delete(&ob);

  // An unknown class name is consumed, with its NUL, and gives nothing.
  sink.assign({'N', 'U', '_', 'X', 0, 'N', 'U', '_', 'O', 'B', 0});
  cursor = 0;
  EXPECT_EQ(nu_read(&stream_), nullptr);
  EXPECT_EQ(cursor, 5u);
  back = nu_read(&stream_);
  ASSERT_NE(back, nullptr);
  nu_delete(&back);

  // 100 bytes without a NUL are refused after reading all of them.
  sink.assign(100, 'A');
  cursor = 0;
  EXPECT_EQ(nu_read(&stream_), nullptr);
  EXPECT_EQ(cursor, 100u);
}

TEST_F(ObjectFileTest, BufferLengthsAndRoundTrip)
{
  EXPECT_EQ(nu_get_databuffer_length(1), 1024);
  EXPECT_EQ(nu_get_databuffer_length(1024), 1024);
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
