#pragma once
// TPayload: the installer's interface to the payload library (payload.h):
// one archive context, the last result code and the remembered extraction
// directory. Every bool operation keeps its result code (lastError()) and
// returns whether it is 0. Archives are untrusted input; see payload.h for
// what is checked. Errors are reported on the toolkit's warning channel.
// Interface thread only.

#include "setup/framework/payload.h"
#include "setup/framework/tstr.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A shared byte buffer: copies share the bytes, the last one frees them.
class TPayloadBuffer {
public:
  TPayloadBuffer() = default;
  // `size` zero-filled bytes (none for a size of 0 or less).
  explicit TPayloadBuffer(int size);

  unsigned char* data() const { return bytes_.get(); }
  int size() const { return size_; }
  // Whether the size is above 0.
  bool valid() const { return size_ > 0; }

private:
  std::shared_ptr<unsigned char[]> bytes_;
  int size_ = 0;
};

class TPayload {
public:
  // A context for archives named `archiveName` (the magic, at most 7
  // characters), with the search path ".".
  explicit TPayload(const TStr& archiveName);
  TPayload(const TPayload&) = delete;
  TPayload& operator=(const TPayload&) = delete;
  virtual ~TPayload();

  // Installs the progress callback; it is called with this TPayload as its
  // context and the texts "payload unpacking file: %s to %s" and
  // "filename tail:%s". Null removes it.
  void setLogCallback(PayloadLogCallback callback);
  // Installs the block check: asked between two blocks of a file's data
  // (64 KiB each) as it is unpacked, false stops that file (lastError() then
  // payloadStopped, the file made for it removed again). So a caller that
  // serves its event loop there stays answering through one large file.
  // Empty removes it.
  void setBlockCheck(std::function<bool()> check);

  // Opens `path`, reads its directory and remembers `path` as the package
  // path (also when the directory is not readable: 1004, or 1006 for a
  // damaged one). A file that cannot be opened: 1006, the package path kept.
  bool open(const TStr& path);
  // Reads the directory from an open `stream` (may be null: 1004); the
  // package path is not changed.
  bool openStream(std::FILE* stream);
  // Whether a directory is loaded.
  bool isLoaded() const;

  // Unpacks the file `name`, else the group `name`, or everything for an
  // empty name, into `directory`; a non-empty `directory` is remembered, an
  // empty one means the remembered one (or the default directory). Data come
  // from `stream` when given, else from the package path.
  bool unpack(const TStr& name, const TStr& directory, std::FILE* stream = nullptr);
  // Unpacks the file `name` only (never a group of that name), with the
  // same directory rule: false when there is no such file (1000) or it
  // cannot be unpacked whole (1006, see payloadUnpackFile).
  bool unpackFile(const TStr& name, const TStr& directory);
  // The names of the archive's files, in the order unpacking everything
  // takes them; none when nothing is loaded.
  std::vector<TStr> fileNames() const;
  // Makes the folder open as `held` the extraction directory `directory`
  // (remembered as the directory): unpacking into it and removing below it
  // go through that descriptor, which the caller keeps open meanwhile;
  // `made` (outermost first) are the folders made for it, which removing
  // everything takes back once empty (see payloadHoldDirectory).
  void holdDirectory(const TStr& directory, winapi::System::Directory held, const std::vector<std::string>& made);
  // Removes what unpacking `name` created, with the same directory rule.
  // Always true.
  bool remove(const TStr& name, const TStr& directory);

  // 0 when nothing is loaded; for an empty name the archive's total data
  // size, else the file's size, else the group's total, else 0; divided by
  // `unit` (a unit below 1 counts as 1).
  int size(const TStr& name, int unit = 1) const;

  // The custom data as 7-bit text up to its first NUL; empty without any.
  TStr customData() const;
  // The custom data area itself (null and 0 without any); owned by the
  // context.
  void customData(const unsigned char*& data, int& size) const;
  // Takes over `buffer` (from payloadAllocate) of `size` bytes as the
  // custom data.
  void setCustomData(unsigned char* buffer, int size);
  // A zero-filled area of max(minimumSize, text length) bytes holding `text`
  // as 7-bit text.
  void setCustomData(const TStr& text, int minimumSize);
  void clearCustomData();
  // Writes the custom data into the custom area of the archive at
  // `archivePath` (or in `stream`), whose trailer must be its last 76 bytes.
  bool writeCustomData(const TStr& archivePath);
  bool writeCustomData(std::FILE* stream);

  // The bytes of the file `name`, read from the package path; size 0 when
  // the name is unknown. When the archive cannot be opened the buffer keeps
  // its size with its bytes zero (1006 reported); when it no longer holds
  // all of the file's bytes (cut short since it was opened) the buffer is
  // empty (1006, "Payload archive is cut short: …").
  TPayloadBuffer readFile(const TStr& name);

  // The last result code.
  int lastError() const { return lastError_; }
  // The system's error number of the last failed read or write of a file's
  // data (ENOSPC for a full disk); 0 while none failed.
  int systemError() const { return payload_.systemError; }

  // Packing.
  bool addFile(const TStr& name, const TStr& storedPath, const TStr& group, int flags = 0);
  bool addGroup(const TStr& name, const TStr& subDirectory, const TStr& parent, int mode = 0, int flags = 0);
  bool write(const TStr& outputPath);
  void setStubName(const TStr& stubName);
  void setSearchPath(const TStr& searchPath);

  // The trailer's counts (0 without a trailer) and a group's file count (0
  // when unknown).
  int fileCount() const;
  int groupCount() const;
  int groupFileCount(const TStr& group) const;

  // The library context, for the layers that work on it directly.
  payload_t& context() { return payload_; }

private:
  bool keep(int result);
  TStr directoryFor(const TStr& directory);

  payload_t payload_;
  std::function<bool()> blockCheck_;
  int lastError_ = 0;
  TStr directory_;
};
