// The block copy facet of LinuxSystem: copy_file_range while the kernel
// copies, read and write once it refuses.
#include "platform/winapi/linux_system.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace winapi {

namespace {

// Closes its descriptor when the copy ends, however it ends.
class Descriptor {
public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor()
  {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; false (errno set) when the file system reports a late
  // write failure.
  bool close()
  {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

private:
  int fd_;
};

System::CopyResult failure(System::CopyEnd end, int code)
{
  return {end, std::generic_category().message(code)};
}

// Writes all `length` bytes of `data`, continuing after partial writes.
bool writeAll(int out, const char* data, std::size_t length)
{
  while (length > 0) {
    const ssize_t put = ::write(out, data, length);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = ENOSPC;
      return false;
    }
    data += put;
    length -= static_cast<std::size_t>(put);
  }
  return true;
}

}  // namespace

long LinuxSystem::copyInKernel(int in, int out, std::size_t length) const
{
  return static_cast<long>(::copy_file_range(in, nullptr, out, nullptr, length, 0));
}

System::CopyResult LinuxSystem::copyBlocks(int in, std::uint64_t size, int out, std::uint64_t blockSize,
                                           const BlockCheck& beforeBlock) const
{
  const std::size_t block = static_cast<std::size_t>(blockSize);
  std::uint64_t copied = 0;
  bool inKernel = true;
  std::vector<char> buffer;
  for (;;) {
    if (copied < size && beforeBlock && !beforeBlock(copied)) return {CopyEnd::stopped, {}};
    if (inKernel) {
      long moved;
      do moved = copyInKernel(in, out, block);
      while (moved < 0 && errno == EINTR);
      if (moved > 0) {
        copied += static_cast<std::uint64_t>(moved);
        continue;
      }
      if (moved == 0 && copied > 0) break;
      // Refused, failed, or nothing at the start (pseudo files): this block
      // and the rest go through user space, which says which side failed.
      // The descriptors' offsets are where the kernel left them.
      inKernel = false;
    }
    if (buffer.empty()) buffer.resize(block);
    ssize_t got;
    do got = ::read(in, buffer.data(), block);
    while (got < 0 && errno == EINTR);
    if (got < 0) return failure(CopyEnd::sourceFailed, errno);
    if (got == 0) break;
    if (!writeAll(out, buffer.data(), static_cast<std::size_t>(got))) return failure(CopyEnd::targetFailed, errno);
    copied += static_cast<std::uint64_t>(got);
  }
  return {};
}

System::CopyResult LinuxSystem::openSource(const std::string& from, std::uint64_t blockSize, int* in,
                                           std::uint64_t* size) const
{
  if (from.empty()) return failure(CopyEnd::sourceFailed, ENOENT);
  if (blockSize == 0) return failure(CopyEnd::sourceFailed, EINVAL);
  // Non-blocking, so that a pipe without a writer is refused below instead
  // of holding the copy forever.
  *in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (*in < 0) return failure(CopyEnd::sourceFailed, errno);
  struct stat info {};
  if (::fstat(*in, &info) != 0) return failure(CopyEnd::sourceFailed, errno);
  if (!S_ISREG(info.st_mode)) return {CopyEnd::notRegular, {}};
  *size = static_cast<std::uint64_t>(info.st_size);
  return {};
}

System::CopyResult LinuxSystem::copyFileBlocks(const std::string& from, const std::string& to,
                                               std::uint64_t blockSize, const BlockCheck& beforeBlock) const
{
  if (!from.empty() && to.empty()) return failure(CopyEnd::targetFailed, ENOENT);
  int source = -1;
  std::uint64_t size = 0;
  const CopyResult opened = openSource(from, blockSize, &source, &size);
  Descriptor in(source);
  if (opened.end != CopyEnd::copied) return opened;
  Descriptor out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (out.get() < 0) return failure(CopyEnd::targetFailed, errno);
  const CopyResult copied = copyBlocks(in.get(), size, out.get(), blockSize, beforeBlock);
  if (copied.end != CopyEnd::copied) return copied;
  if (!out.close()) return failure(CopyEnd::targetFailed, errno);
  return {};
}

System::CopyResult LinuxSystem::copyFileBlocksInto(const std::string& from, std::FILE* to, std::uint64_t blockSize,
                                                   const BlockCheck& beforeBlock) const
{
  if (!to) return failure(CopyEnd::targetFailed, EBADF);
  int source = -1;
  std::uint64_t size = 0;
  const CopyResult opened = openSource(from, blockSize, &source, &size);
  Descriptor in(source);
  if (opened.end != CopyEnd::copied) return opened;
  // Whatever the stream holds buffered goes first, the blocks behind it.
  if (std::fflush(to) != 0) return failure(CopyEnd::targetFailed, errno);
  return copyBlocks(in.get(), size, ::fileno(to), blockSize, beforeBlock);
}

}  // namespace winapi
