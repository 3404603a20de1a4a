#pragma once
// zeKRCache::PageFile: the scratch file into which the key/resource cache
// writes out resources it drops from memory, and from which it reads them
// back. Its content means something only to the running process.
//
// - The constructor takes a name (folder + "zeKRCachePageFile.dat") and
//   creates, exclusively and readable by the owner only, a new file in that
//   folder whose name is that name followed by a unique suffix, so processes
//   sharing a folder never meet and a planted link is never followed. When it
//   cannot be created, isUsable() is false, allocate returns null and the
//   cache frees resources instead of writing them out. The destructor closes
//   and deletes the file.
// - allocate(r) returns an in-use entry of exactly r bytes, best fit from the
//   free regions (O(log n)); when none fits, the file grows by r but at least
//   1 MiB. Null when the file is unusable or would pass 4 GiB.
// - free(entry) returns a region and coalesces it with free neighbours
//   (O(log n)). The file never shrinks.
// - openStream(entry, read) opens the one stream over a region; closeStream
//   ends it and reports whether every transfer on it succeeded. Transfers
//   stay inside the region: a write past its end fails; a read past its end
//   is the end of the stream. A short transfer inside the region, or an I/O
//   error, is a failure.
//
// Entries are kept in a list by descending offset (the first is the region at
// the end of the file) and, while free, in a set ordered by size and offset.

#include "platform/basekit/istring.h"
#include "platform/basekit/io_stream.h"
#include "platform/basekit/linked_list.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <set>

namespace zeKRCache {

class PageFileEntry : public zeUtil::LinkedListNode<PageFileEntry> {
public:
  std::uint32_t size() const noexcept { return size_; }
  std::uint32_t offset() const noexcept { return offset_; }
  bool inUse() const noexcept { return inUse_; }

private:
  friend class PageFile;

  std::uint32_t size_ = 0;
  std::uint32_t offset_ = 0;
  bool inUse_ = false;
};

// A stream over one region of the page file, made by PageFile::openStream.
class FileStream : public zeOS::IOStream {
public:
  FileStream(std::FILE* file, std::uint32_t offset, std::uint32_t size, bool read);

  zeUtil::Error read(void* buffer, std::size_t size, std::size_t& done) override;
  zeUtil::Error write(const void* data, std::size_t size, std::size_t& done) override;

  std::uint32_t transferred() const noexcept { return transferred_; }
  // The first failure met on this stream (the seek, a refused or short transfer).
  const zeUtil::Error& error() const noexcept { return error_; }

private:
  zeUtil::Error fail(zeUtil::Error error);

  std::FILE* file_;
  std::uint32_t offset_;
  std::uint32_t size_;
  bool read_;
  std::uint32_t transferred_ = 0;
  zeUtil::Error error_;
};

class PageFile {
public:
  static constexpr std::uint32_t growthStep = 1048576;

  explicit PageFile(const zeString::IString& fileName);
  PageFile(const PageFile&) = delete;
  PageFile& operator=(const PageFile&) = delete;
  ~PageFile();

  bool isUsable() const noexcept { return file_ != nullptr; }
  // The name asked for, and the file actually created (empty when none).
  const zeString::IString& fileName() const noexcept { return fileName_; }
  const zeString::IString& path() const noexcept { return path_; }

  PageFileEntry* allocate(std::uint32_t size);
  void free(PageFileEntry* entry);

  // Null when the file is unusable.
  FileStream* openStream(PageFileEntry* entry, bool read);
  zeUtil::Error closeStream();

  // The entries by descending offset, for inspection.
  const zeUtil::LinkedListNode<PageFileEntry>& entries() const noexcept { return entries_; }
  std::size_t numFreeEntries() const noexcept { return free_.size(); }

private:
  struct BySizeThenOffset {
    using is_transparent = void;
    static std::uint64_t rank(const PageFileEntry* e) noexcept { return std::uint64_t(e->size()) << 32 | e->offset(); }
    static std::uint64_t rank(std::uint32_t size) noexcept { return std::uint64_t(size) << 32; }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const noexcept { return rank(a) < rank(b); }
  };

  PageFileEntry* findBestFit(std::uint32_t size) const;
  PageFileEntry* grow(std::uint32_t size);
  void split(PageFileEntry* entry, std::uint32_t size);
  void merge(PageFileEntry* low, PageFileEntry* high);
  PageFileEntry* entryBelow(PageFileEntry* entry) noexcept;
  PageFileEntry* entryAbove(PageFileEntry* entry) noexcept;

  zeString::IString fileName_;
  zeString::IString path_;
  std::FILE* file_ = nullptr;
  zeUtil::LinkedListNode<PageFileEntry> entries_;
  std::set<PageFileEntry*, BySizeThenOffset> free_;
  std::unique_ptr<FileStream> stream_;
};

}  // namespace zeKRCache
