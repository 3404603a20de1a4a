#pragma once
// zeZip::Writer: writes one zip archive, entry by entry, from files on disk.
//
// - openZipFile(path): creates (or replaces) the archive; false when it
//   cannot be created or an archive is already open.
// - addFile(entry, file, removeFile): stores the whole content of `file`
//   deflated under the entry name `entry` (no folder is added); with
//   removeFile set, `file` is deleted afterwards, whether or not it was
//   stored. False when no archive is open, the file cannot be read (then no
//   entry is made) or the entry cannot be written.
//   Every entry is dated with the local time at which the archive was
//   opened (the time of the run).
// - closeZipFile(): writes the central directory and closes; false when no
//   archive is open or the close fails.
// - abandon(): closes an open archive and deletes it (after a failed step).
// The destructor closes an archive left open. Entries keep the order they
// were added in. Costs the size of each file once, in 64 KiB blocks.

#include "platform/basekit/filename.h"

#include <ctime>

namespace zeZip {

class Writer {
public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer();

  bool openZipFile(const zeOS::Filename& path);
  bool addFile(const zeString::IString& entry, const zeOS::Filename& file, bool removeFile);
  bool closeZipFile();
  void abandon();
  bool isOpen() const noexcept { return handle_ != nullptr; }

private:
  void* handle_ = nullptr;
  zeOS::Filename path_;
  std::time_t opened_ = 0;
};

}  // namespace zeZip
