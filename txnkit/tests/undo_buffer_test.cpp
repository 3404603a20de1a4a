/*
 * Checks the byte buffers beneath the undo history and the serialization that takes them over.
 * Values go through a Writer, whose buffer is stolen and read back in the same order by a Reader.
 * The last test passes such a block of bytes and a list of records to a serialization, and follows
 * its size in the set that counts it for as long as it lives.
 */
#include "txnkit/serialization.h"
#include "txnkit/undo_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

TEST(WriterTest, GrowsByDoublingUntilTheWriteFits)
{
  struct Case {
    std::vector<std::size_t> writes;
    std::size_t capacity;
  };
  // A write that exactly fills the buffer does not grow it, but one more byte does. For 5000 bytes
  // the capacity doubles three times, from 1024 through 2048 and 4096 to 8192.
  const Case cases[] = {
      {{1024}, 1024},
      {{1000, 24}, 1024},
      {{1025}, 2048},
      {{1024, 1}, 2048},
      {{5000}, 8192},
      {{0}, 1024},
  };
  for (const Case& c : cases) {
    voTXN::Writer w;
    std::size_t total = 0;
    for (std::size_t n : c.writes) {
      std::vector<unsigned char> bytes(n, static_cast<unsigned char>(n));
      w.writeData(bytes.data(), n);
      total += n;
    }
    EXPECT_EQ(w.capacity(), c.capacity) << "first write " << c.writes.front();
    EXPECT_EQ(w.size(), total);
  }
}

TEST(WriterTest, KeepsTheBytesAcrossGrowthAndHandsThemOver)
{
  voTXN::Writer w;
  // With 4-byte ints this makes 2400 bytes, enough to outgrow the buffer twice, so bytes written
  // early must survive two copies.
  std::vector<int> values(600);
  std::iota(values.begin(), values.end(), 0);
  for (int v : values) w.writeData(&v, sizeof v);
  int local = 7;
  w.writePtr(&local);

  std::unique_ptr<unsigned char[]> buffer;
  std::size_t length = 0;
  w.stealBuffer(buffer, length);
  ASSERT_EQ(length, values.size() * sizeof(int) + sizeof(void*));

  voTXN::Reader r(buffer.get(), length);
  for (int v : values) {
    int got = -1;
    r.readData(&got, sizeof got);
    ASSERT_EQ(got, v);
  }
  EXPECT_EQ(r.readPtr(), &local);
  EXPECT_EQ(r.remaining(), 0u);
}

// Exposes the protected constructor, as a factory's product would.
class TestSerialization : public voTXN::Serialization {
public:
  TestSerialization(voTXN::SerializationSet& set, ze::vector<voTXN::Record>& records,
                    std::unique_ptr<unsigned char[]> data, std::size_t length)
      : voTXN::Serialization(set, records, std::move(data), length)
  {
  }
};

TEST(SerializationTest, SizeIsDataPlusRecordsAndIsCountedInItsSet)
{
  voTXN::SerializationSet set;
  ze::vector<voTXN::Record> records(3, voTXN::Record{voTXN::Record::Member, nullptr, {}});
  std::unique_ptr<unsigned char[]> data(new unsigned char[40]);
  std::memset(data.get(), 1, 40);
  {
    TestSerialization s(set, records, std::move(data), 40);
    const std::size_t expected = 40 + 3 * sizeof(voTXN::Record);
    EXPECT_EQ(s.getSizeInBytes(), expected);
    EXPECT_EQ(set.getTotal(), expected);
    // The serialization takes the records out of the caller's vector, so they are not held or
    // counted twice.
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(s.getRecords().size(), 3u);
    EXPECT_EQ(s.getMemberDataLength(), 40u);
  }
  // The destructor takes the size off the set's total again.
  EXPECT_EQ(set.getTotal(), 0u);
}

}  // namespace
