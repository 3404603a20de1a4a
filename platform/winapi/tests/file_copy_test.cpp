// The block copy facet: blocks through the kernel or, once it refuses,
// through user space; the check between blocks; the failures.
#include "platform/winapi/fake/fake_system.h"
#include "platform/winapi/linux_system.h"
#include "testing/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using winapi::System;

constexpr std::uint64_t mebibyte = 1048576;

// LinuxSystem with its in-kernel copy counted, or refused with `refusal`.
class KernelCopySpy : public winapi::LinuxSystem {
public:
  explicit KernelCopySpy(int refusal) : refusal_(refusal) {}
  mutable int calls = 0;

protected:
  // LinuxSystem copies through this virtual call, which lets the spy count attempts and imitate a
  // refusal the way a system call reports it, as -1 with the reason in errno.
  long copyInKernel(int in, int out, std::size_t length) const override
  {
    // Counted before the refusal, so a refused attempt counts as one call.
    ++calls;
    if (refusal_ == 0) return LinuxSystem::copyInKernel(in, out, length);
    errno = refusal_;
    return -1;
  }

private:
  int refusal_;
};

std::string contents(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write(const std::string& path, const std::string& bytes)
{
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before the caller goes on.
  std::ofstream(path, std::ios::binary) << bytes;
}

// GoogleTest builds a new fixture for each test, so no test sees files left by another.
class FileCopyTest : public ::testing::Test {
protected:
  std::string path(const std::string& name) const { return folder.path().string() + "/" + name; }
  quillon::test::TempFolder folder;
};

// A file of three blocks and a bit, an empty file, and a stop before the
// second block, through the kernel and through each refusal's fallback.
TEST_F(FileCopyTest, BlocksAreCheckedInTurnWhicheverWayTheyGo)
{
  std::string big(3 * mebibyte + 17, '\0');
  // The pattern repeats every 251 bytes, which does not divide the block size (1048576 leaves a
  // remainder of 149). Neighbouring blocks therefore differ, and a repeated or swapped block would
  // show.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 131 % 251);
  write(path("big"), big);
  write(path("empty"), "");
  struct Case {
    const char* name;
    int refusal;
    // Without a refusal there are three full blocks, one of 17 bytes and a last call that finds
    // the end, five in all. After a refusal the rest goes through user space without asking the
    // kernel again, so the count stays at one.
    int kernelCallsForBig;  // four blocks and the end, or the one refusal
  } cases[] = {
      {"in the kernel", 0, 5},
      {"other file system", EXDEV, 1},
      {"no such call", ENOSYS, 1},
      {"not for these files", EINVAL, 1},
      {"not supported", EOPNOTSUPP, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const KernelCopySpy system(c.refusal);
    std::vector<std::uint64_t> asked;
    // The callback runs before each block and is given the bytes copied so far, so the first
    // question is asked at 0 and the last at 3 MiB, before the final 17 bytes.
    const auto record = [&](std::uint64_t copied) {
      asked.push_back(copied);
      return true;
    };
    System::CopyResult result = system.copyFileBlocks(path("big"), path("big.out"), mebibyte, record);
    EXPECT_EQ(result.end, System::CopyEnd::copied) << result.reason;
    EXPECT_TRUE(contents(path("big.out")) == big);
    EXPECT_EQ(asked, (std::vector<std::uint64_t>{0, mebibyte, 2 * mebibyte, 3 * mebibyte}));
    EXPECT_EQ(system.calls, c.kernelCallsForBig);

    asked.clear();
    result = system.copyFileBlocks(path("empty"), path("empty.out"), mebibyte, record);
    EXPECT_EQ(result.end, System::CopyEnd::copied);
    EXPECT_TRUE(std::filesystem::is_regular_file(path("empty.out")));
    EXPECT_EQ(std::filesystem::file_size(path("empty.out")), 0u);
    EXPECT_TRUE(asked.empty()) << "an empty file has no block to check";

    asked.clear();
    // The answer is true at the first question and false at the second, so exactly one block is
    // written. A stop is not a failure and carries no reason.
    result = system.copyFileBlocks(path("big"), path("stopped.out"), mebibyte, [&](std::uint64_t copied) {
      asked.push_back(copied);
      return asked.size() < 2;
    });
    EXPECT_EQ(result.end, System::CopyEnd::stopped);
    EXPECT_TRUE(result.reason.empty());
    EXPECT_TRUE(contents(path("stopped.out")) == big.substr(0, mebibyte)) << "the first block stays";
    EXPECT_EQ(asked.size(), 2u);
  }
}

TEST_F(FileCopyTest, FailuresNameTheirSideAndLeaveNoTargetBehindASourceFailure)
{
  write(path("a"), "alpha");
  // These 24 bytes are longer than the 5 of "alpha", so a target that was overwritten but not
  // truncated would keep a visible tail.
  write(path("target"), "a longer earlier content");
  // Opening a pipe for reading normally blocks until a writer appears. Nobody writes to this one,
  // so a copy that waited would hang the test.
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  std::filesystem::create_directory(path("dir"));
  struct Case {
    const char* name;
    std::string from;
    std::string to;
    System::CopyEnd end;
    const char* reason;
  } cases[] = {
      {"missing source", path("none"), path("none.out"), System::CopyEnd::sourceFailed, "No such file or directory"},
      {"empty source path", "", path("empty.out"), System::CopyEnd::sourceFailed, "No such file or directory"},
      {"a pipe without a writer is not waited on", path("pipe"), path("pipe.out"), System::CopyEnd::notRegular, ""},
      {"directory", path("dir"), path("dir.out"), System::CopyEnd::notRegular, ""},
      {"target in a missing directory", path("a"), path("missing/a"), System::CopyEnd::targetFailed,
       "No such file or directory"},
      {"target is a directory", path("a"), path("dir"), System::CopyEnd::targetFailed, "Is a directory"},
      {"an existing target is replaced", path("a"), path("target"), System::CopyEnd::copied, ""},
  };
  const winapi::LinuxSystem host;
  winapi::FakeSystem fake;  // forwards to the machine's own
  for (const System* system : {static_cast<const System*>(&host), static_cast<const System*>(&fake)}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // The empty callback means that no check is made between blocks and the copy runs to its
      // end.
      const System::CopyResult result = system->copyFileBlocks(c.from, c.to, mebibyte, {});
      EXPECT_EQ(result.end, c.end);
      EXPECT_EQ(result.reason, c.reason);
      // Target failures are left out of this check because one of them names a directory that does
      // exist.
      if (c.end == System::CopyEnd::sourceFailed || c.end == System::CopyEnd::notRegular) {
        EXPECT_FALSE(std::filesystem::exists(c.to)) << "nothing is opened for writing";
      }
    }
    EXPECT_EQ(contents(path("target")), "alpha");
  }
}

// A pseudo file claims no size and the kernel copies nothing of it: the
// copy goes on in user space and gets its text.
TEST_F(FileCopyTest, PseudoFilesAreCopiedThroughUserSpace)
{
  const winapi::LinuxSystem system;
  const System::CopyResult result = system.copyFileBlocks("/proc/self/status", path("status"), mebibyte, {});
  EXPECT_EQ(result.end, System::CopyEnd::copied) << result.reason;
  // The text of this file can change from one read to the next, so only its first field name is
  // compared.
  EXPECT_EQ(contents(path("status")).rfind("Name:", 0), 0u) << contents(path("status"));
}

}  // namespace
