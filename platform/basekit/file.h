#pragma once
// zeOS::File: a file on disk, named at construction, read or written through
// the IOStream interface (unbuffered: wrap it in an OStream for many small
// writes). open(Write) creates or truncates, open(Append) creates or appends,
// open(Read) needs the file to exist. Opening an open file closes it first;
// the destructor closes. Failures carry the system's reason in the message.
//
// copyTo copies the named file's content to `target`, replacing what is
// there; it does not need the file to be open. A new target gets the
// permissions of any new file (0666 less the umask), an existing one keeps
// its own, whatever the source's.
//
// fileDelete removes a file. createTmpFilename makes a new, empty file in the
// temporary folder ($TMPDIR, else /tmp) named prefix + random part + "." +
// extension (no dot when the extension is empty), created exclusively so no
// other process can have it, and returns its path; an empty Filename when it
// cannot be made.

#include "platform/basekit/error.h"
#include "platform/basekit/filename.h"
#include "platform/basekit/io_stream.h"

namespace zeOS {

class File : public IOStream {
public:
  enum class Mode { Read, Write, Append };

  explicit File(const Filename& path) : path_(path) {}
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override;

  zeUtil::Error open(Mode mode);
  zeUtil::Error close();
  bool isOpen() const noexcept { return fd_ >= 0; }
  const Filename& filename() const noexcept { return path_; }

  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override;
  zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) override;

  zeUtil::Error copyTo(const Filename& target) const;

private:
  Filename path_;
  int fd_ = -1;
  Mode mode_ = Mode::Read;
};

zeUtil::Error fileDelete(const Filename& path);
Filename createTmpFilename(const zeString::IString& prefix, const zeString::IString& extension);

}  // namespace zeOS
