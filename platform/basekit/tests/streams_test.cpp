#include "platform/basekit/debug_channel.h"
#include "platform/basekit/file.h"
#include "platform/basekit/io_stream.h"
#include "platform/basekit/ostream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <string>

namespace {

std::string contents(const zeOS::MemoryIOStream& s)
{
  std::string out;
  for (const auto& block : s.blocks()) out.append(block.begin(), block.end());
  return out;
}

std::string readAll(zeOS::IOStream& s)
{
  std::string out;
  char buf[3];
  for (std::size_t n; s.read(buf, sizeof buf, n).isOk() && n > 0;) out.append(buf, n);
  return out;
}

TEST(MemoryIOStream, WritesInFullBlocksAndReadsBack)
{
  zeOS::MemoryIOStream s(4);
  std::size_t n = 99;
  EXPECT_EQ(s.write("x", 1, n).code(), zeUtil::Error::NotOpen);
  EXPECT_EQ(n, 0u);

  ASSERT_TRUE(s.openForWrite().isOk());
  ASSERT_TRUE(s.write("abcdef", 6, n).isOk());
  EXPECT_EQ(n, 6u);
  ASSERT_TRUE(s.write("ghi", 3, n).isOk());
  ASSERT_TRUE(s.close().isOk());
  ASSERT_EQ(s.blocks().size(), 3u);
  EXPECT_EQ(s.blocks().front().size(), 4u);
  EXPECT_EQ(s.blocks().back().size(), 1u);
  EXPECT_EQ(s.size(), 9u);

  ASSERT_TRUE(s.openForRead().isOk());
  EXPECT_EQ(readAll(s), "abcdefghi");
  EXPECT_TRUE(s.read(&n, 1, n).isOk());  // at the end: success, nothing read
  EXPECT_EQ(n, 0u);

  s.openForWrite();  // starts over
  EXPECT_TRUE(s.blocks().empty());
}

TEST(OStream, FormatsIntoTheStreamAndReportsFailures)
{
  zeOS::MemoryIOStream mem;
  mem.openForWrite();
  {
    zeOS::OStream out(mem);
    out.format("%s = %g", "x", 0.5);
    out.put(',');
    out.put(zeString::CString(" done"));
    EXPECT_TRUE(contents(mem).empty());  // buffered until flushed
    EXPECT_TRUE(out.flush().isOk());
    EXPECT_EQ(contents(mem), "x = 0.5, done");
    out.put('!');
  }  // destruction flushes
  EXPECT_EQ(contents(mem), "x = 0.5, done!");

  mem.close();
  zeOS::OStream broken(mem);
  broken.put('a');
  EXPECT_EQ(broken.flush().code(), zeUtil::Error::NotOpen);
  mem.openForWrite();
  broken.put('b');
  broken.flush();
  EXPECT_EQ(broken.error().code(), zeUtil::Error::NotOpen);  // the first failure sticks
}

TEST(DebugChannel, PrintsOnlyWhenEnabled)
{
  zeOS::MemoryIOStream mem;
  mem.openForWrite();
  zeOS::OStream out(mem);
  zeOS::DebugChannel channel("Resources", false, &out);
  channel.print("hidden %d\n", 1);
  channel.enable();
  channel.print("shown %d\n", 2);
  EXPECT_EQ(contents(mem), "shown 2\n");  // printed lines are flushed at once
}

class FileTest : public ::testing::Test {
protected:
  void TearDown() override
  {
    for (const auto& f : made) zeOS::fileDelete(f);
  }
  zeOS::Filename tmp(const char* ext)
  {
    zeOS::Filename f = zeOS::createTmpFilename("basekit-", ext);
    made.push_back(f);
    return f;
  }
  std::vector<zeOS::Filename> made;
};

TEST_F(FileTest, TmpFilenamesAreFreshFiles)
{
  zeOS::Filename a = tmp("obj"), b = tmp("");
  ASSERT_FALSE(a.isEmpty());
  EXPECT_FALSE(a == b);
  EXPECT_STREQ(a.baseSuffix().asUTF8(), "obj");
  EXPECT_STREQ(b.baseSuffix().asUTF8(), "");
  zeOS::File f(a);
  EXPECT_TRUE(f.open(zeOS::File::Mode::Read).isOk());  // exists already
  EXPECT_EQ(readAll(f), "");
}

TEST_F(FileTest, WriteCopyOverwriteDelete)
{
  zeOS::Filename src = tmp("txt"), dst = tmp("txt");
  {
    zeOS::File f(dst);
    ASSERT_TRUE(f.open(zeOS::File::Mode::Write).isOk());
    zeOS::OStream out(f);
    out.format("old content that is longer");
  }
  zeOS::File f(src);
  ASSERT_TRUE(f.open(zeOS::File::Mode::Write).isOk());
  std::size_t n = 0;
  EXPECT_EQ(f.read(&n, 1, n).code(), zeUtil::Error::NotOpen);
  ASSERT_TRUE(f.write("new", 3, n).isOk());
  ASSERT_TRUE(f.close().isOk());
  ASSERT_TRUE(f.copyTo(dst).isOk());

  zeOS::File copy(dst);
  ASSERT_TRUE(copy.open(zeOS::File::Mode::Read).isOk());
  EXPECT_EQ(readAll(copy), "new");

  // A private source does not make a new copy private.
  ASSERT_EQ(::chmod(src.asMultibyte().asChar(), 0600), 0);
  const zeOS::Filename fresh((std::string(dst.asUTF8()) + ".new").c_str());
  ASSERT_TRUE(f.copyTo(fresh).isOk());
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(fresh.asMultibyte().asChar(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  EXPECT_TRUE(zeOS::fileDelete(fresh).isOk());

  EXPECT_TRUE(zeOS::fileDelete(src).isOk());
  EXPECT_FALSE(zeOS::fileDelete(src).isOk());
  EXPECT_FALSE(f.open(zeOS::File::Mode::Read).isOk());
  EXPECT_FALSE(f.copyTo(dst).isOk());
}

}  // namespace
