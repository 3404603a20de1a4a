/*
 * Wraps POSIX file descriptors in calls that return an Error with the system's reason. Reads and
 * writes loop until the request is complete, so a successful read gives fewer bytes than asked
 * only at the end of the file. copyTo opens two descriptors of its own and leaves the object's
 * descriptor and mode alone.
 */
#include "platform/basekit/file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace zeOS {
namespace {

// The error code comes in by value because the calls that build the message may change errno.
zeUtil::Error systemError(const char* what, const Filename& path, int error)
{
  zeString::CString message;
  message.format("%s %s: %s", what, path.asUTF8(), std::strerror(error));
  return zeUtil::Error(zeUtil::Error::IOFailure, std::move(message));
}

zeUtil::Error notOpen(const char* what)
{
  return zeUtil::Error(zeUtil::Error::NotOpen, what);
}

int openFlags(File::Mode mode)
{
  switch (mode) {
  case File::Mode::Read: return O_RDONLY;
  case File::Mode::Write: return O_WRONLY | O_CREAT | O_TRUNC;
  case File::Mode::Append: return O_WRONLY | O_CREAT | O_APPEND;
  }
  return O_RDONLY;
}

std::string tmpFolder()
{
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? dir : "/tmp";
}

}  // namespace

File::~File()
{
  close();
}

zeUtil::Error File::open(Mode mode)
{
  close();
  // O_CLOEXEC keeps the descriptor out of programs this process starts.
  int fd = ::open(path_.asMultibyte().asChar(), openFlags(mode) | O_CLOEXEC, 0666);
  if (fd < 0) return systemError("cannot open", path_, errno);
  fd_ = fd;
  mode_ = mode;
  return {};
}

zeUtil::Error File::close()
{
  if (fd_ < 0) return {};
  int fd = fd_;
  // Cleared before closing, so that the destructor does not close the same number again after a
  // failure; by then it may belong to another file.
  fd_ = -1;
  // A failed close can be the first report of a failed write (NFS, full disk).
  if (::close(fd) != 0) return systemError("cannot close", path_, errno);
  return {};
}

zeUtil::Error File::read(void* buffer, std::size_t size, std::size_t& done)
{
  done = 0;
  if (fd_ < 0 || mode_ != Mode::Read) return notOpen("file not open for reading");
  auto* out = static_cast<char*>(buffer);
  while (done < size) {
    ssize_t n = ::read(fd_, out + done, size - done);
    // End of file is a success with done below size; callers compare the two.
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("cannot read", path_, errno);
    }
    done += std::size_t(n);
  }
  return {};
}

zeUtil::Error File::write(const void* data, std::size_t size, std::size_t& done)
{
  done = 0;
  if (fd_ < 0 || mode_ == Mode::Read) return notOpen("file not open for writing");
  const auto* in = static_cast<const char*>(data);
  while (done < size) {
    ssize_t n = ::write(fd_, in + done, size - done);
    if (n < 0) {
      // Interrupted by a signal before any byte was taken: the same request is repeated.
      if (errno == EINTR) continue;
      return systemError("cannot write", path_, errno);
    }
    done += std::size_t(n);
  }
  return {};
}

zeUtil::Error File::copyTo(const Filename& target) const
{
  // Content only: a new target gets the permissions any new file gets (the
  // umask's), an existing one keeps its own — a private temporary source must
  // not make the user's file private.
  const int in = ::open(path_.asMultibyte().asChar(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return systemError("cannot copy", path_, errno);
  const int out = ::open(target.asMultibyte().asChar(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (out < 0) {
    // Closing the source may overwrite errno, so the reason is saved first.
    const int error = errno;
    ::close(in);
    return systemError("cannot copy to", target, error);
  }
  char buffer[1 << 16];
  int error = 0;
  for (;;) {
    const ssize_t got = ::read(in, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    // One write may take part of the buffer: if 40000 of 65536 bytes go out, the next write starts
    // at 40000 and asks for 25536.
    for (ssize_t put = 0; put < got && error == 0;) {
      const ssize_t n = ::write(out, buffer + put, std::size_t(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      else put += n;
    }
    if (error) break;
  }
  ::close(in);
  // A close error counts only when nothing failed earlier, so the first cause is the one reported.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error) return systemError("cannot copy", path_, error);
  return {};
}

zeUtil::Error fileDelete(const Filename& path)
{
  if (::unlink(path.asMultibyte().asChar()) != 0) return systemError("cannot delete", path, errno);
  return {};
}

Filename createTmpFilename(const zeString::IString& prefix, const zeString::IString& extension)
{
  std::string suffix = extension.isEmpty() ? "" : std::string(".") + extension.asUTF8();
  std::string name = tmpFolder() + "/" + prefix.asUTF8() + "XXXXXX" + suffix;
  // mkostemps fills in the six X's within name itself and needs the suffix length to find them: 4
  // for the extension "txt".
  int fd = ::mkostemps(name.data(), int(suffix.size()), O_CLOEXEC);
  if (fd < 0) return {};
  ::close(fd);
  return Filename(name.c_str());
}

}  // namespace zeOS
