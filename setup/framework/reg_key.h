#pragma once
// TRegKey: one key of the registry — a root (a predefined root or the handle
// of another open key), a backslash-separated path below it and the access
// mask to open it with. It opens lazily, caches the counts the registry
// reports when it is first opened (and raises the maxima by its own writes),
// and offers string, double-word and raw-byte values, enumeration, creation
// of a whole path and recursive deletion. Every call that reaches the
// registry goes through winapi::system() and returns the registry's result
// code (0 success, winapi/registry_types.h); nothing throws or logs, except
// that the calls that expect an open key warn "ASSERT: "fhKey" in
// libraries/io/zecregkey (<line>)" on the debug channel when it is closed and
// then go on with no handle (so the registry answers invalidHandle).
// Registry names and values are untrusted: a value longer than the caller's
// room gives moreData (234) and leaves the output unchanged. Interface
// thread only.

#include "platform/winapi/registry_types.h"

#include <QString>

using HKEY = winapi::reg::Key;
using REGSAM = winapi::reg::Access;

class TRegKey {
public:
  // Nothing is opened; counts -1, no handle.
  TRegKey(HKEY root = winapi::reg::noKey, const QString& path = QString(),
          REGSAM access = winapi::reg::allAccess);
  // Closes an open handle.
  virtual ~TRegKey();

  // Takes root, path and access mask of `other` (reset, then setPath); forgets
  // the counts and leaves this key's handle alone, so assign to closed keys.
  TRegKey& operator=(const TRegKey& other);
  TRegKey(const TRegKey&) = delete;

  // Opens root\path with the access mask: 0 at once when already open unless
  // `force` (then the handle is closed and reopened). The counts are read
  // when the key opens while valueCount() is still -1.
  long open(bool force = false);
  // Creates (non-volatile, full access whatever the mask) or opens
  // root\path and reads the counts as open does; 0 at once when open.
  long create();
  // Closes the handle when open; 0 when it was not.
  long close();
  // open() without force, then the handle (noKey on failure).
  HKEY handle();
  bool isOpen() const { return fhKey_ != winapi::reg::noKey; }

  // root = `root`, empty path, both counts -1; the handle is not touched.
  void reset(HKEY root);
  // path = `path`, valueCount -1.
  void setPath(const QString& path);
  HKEY root() const { return root_; }
  QString path() const { return path_; }

  // The calls below expect an open key (see the header comment).

  // Reads the string value `name` into a room of maxChars UTF-16 characters
  // (terminator included); on success `out` is the text up to its
  // terminator; a longer value gives moreData with `out` unchanged.
  long queryValue(const QString& name, QString& out, int maxChars = 260);
  // Reads up to 4 bytes of the value's data into `value` (4 bytes of room).
  long queryDword(const QString& name, void* value);
  // Reads up to `size` bytes of the value's data into `data`.
  long queryData(const QString& name, void* data, int size);
  // Writes `text` as a string value of (length + 1) UTF-16 characters
  // including the terminator; raises the maxima on success.
  long setValue(const QString& name, const QString& text);
  // Writes `size` bytes of binary data; raises the maxima (the name measured
  // in its 8-bit form) on success.
  long setBinary(const QString& name, const void* data, int size);
  // Writes a 4-byte double word; raises the maxima as setBinary does.
  long setDword(const QString& name, unsigned value);
  long deleteValue(const QString& name);
  // Deletes every value: the first value is read and deleted until none is
  // left or a call fails; the last result.
  long deleteValues();
  // The cached counts (-1 until read).
  int valueCount() const;
  int subKeyCount() const;
  int maxValueNameLength() const { return maxValueNameLength_; }
  int maxValueDataLength() const { return maxValueDataLength_; }
  // The name (at most maxChars characters) and type (may be null) of the
  // value at `index`; `name` is set on success only.
  long enumValue(int index, QString& name, unsigned* type, int maxChars = 260);
  // The name of the sub-key at `index`; set on success only.
  long enumKey(int index, QString& name, int maxChars = 260);
  // Opens `name` below this key with this key's mask; on success `out`
  // (closed first when open) becomes that key: root = this key's handle,
  // path = name, its handle and counts.
  long openSubKey(const QString& name, TRegKey& out);
  // As openSubKey, creating the key (non-volatile, full access) when missing.
  long createSubKey(const QString& name, TRegKey& out);
  // Creates each backslash-separated component of `path` below the previous
  // one, this key first; stops at the first failure and returns it. An empty
  // path does nothing (0). `out` is closed on return.
  long createPath(const QString& path, TRegKey& out);
  // Deletes the key with all its sub-keys, deepest first, and leaves it
  // closed. A predefined root with an empty path is never deleted (0, nothing
  // done).
  long deleteKey();
  // False for an empty name; otherwise creates or opens that sub-key,
  // deletes it with deleteKey and returns true.
  bool deleteSubKey(const QString& name);
  // Takes over `handle`, already open under `root` at `path`, and reads the
  // counts; an open handle of this key is closed first.
  long attach(HKEY root, HKEY handle, const QString& path);

private:
  bool expectOpen(int line) const;
  long readCounts();
  long subKey(const QString& name, bool create, TRegKey& out);
  void raiseMaxima(int nameLength, int dataLength);
  long setData(const QString& name, std::uint32_t type, const void* data, int size, int nameLength);

  int valueCount_ = -1;
  int subKeyCount_ = -1;
  int maxValueNameLength_ = 0;
  int maxValueDataLength_ = 0;
  REGSAM access_;
  HKEY fhKey_ = winapi::reg::noKey;
  HKEY root_;
  QString path_;
};
