#include "corekit/cache_page_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace zeKRCache {

// ---------------------------------------------------------------- FileStream

FileStream::FileStream(std::FILE* file, std::uint32_t offset, std::uint32_t size, bool read)
    : file_(file), offset_(offset), size_(size), read_(read)
{
  if (std::fseek(file_, long(offset_), SEEK_SET) != 0)
    error_ = zeUtil::Error(zeUtil::Error::IOFailure, "cannot seek in the page file");
}

zeUtil::Error FileStream::fail(zeUtil::Error error)
{
  if (error_.isOk()) error_ = error;
  return error;
}

zeUtil::Error FileStream::read(void* buffer, std::size_t size, std::size_t& done)
{
  done = 0;
  if (!read_) return fail({zeUtil::Error::NotOpen, "page file stream is open for writing"});
  if (error_.failed()) return error_;
  // The region's end is the stream's end.
  std::size_t wanted = std::min<std::size_t>(size, size_ - transferred_);
  done = std::fread(buffer, 1, wanted, file_);
  transferred_ += std::uint32_t(done);
  if (done < wanted) return fail({zeUtil::Error::IOFailure, "short read from the page file"});
  return {};
}

zeUtil::Error FileStream::write(const void* data, std::size_t size, std::size_t& done)
{
  done = 0;
  if (read_) return fail({zeUtil::Error::NotOpen, "page file stream is open for reading"});
  if (error_.failed()) return error_;
  std::size_t room = size_ - transferred_;
  done = std::fwrite(data, 1, std::min(size, room), file_);
  transferred_ += std::uint32_t(done);
  if (size > room) return fail({zeUtil::Error::IOFailure, "write past the end of a page file region"});
  if (done < size) return fail({zeUtil::Error::IOFailure, "short write to the page file"});
  return {};
}

// ------------------------------------------------------------------ PageFile

namespace {

// Creates "<name>.XXXXXX" exclusively, mode 0600; null and an empty path when
// it cannot.
std::FILE* createUniqueFile(const zeString::IString& name, zeString::IString& path)
{
  std::string pattern = name.asMultibyte().str() + ".XXXXXX";
  int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "w+b");
  if (!file) {
    ::unlink(pattern.c_str());
    ::close(fd);
    return nullptr;
  }
  path = zeString::IString(zeString::CString(pattern), zeString::Encoding::Multibyte);
  return file;
}

}  // namespace

PageFile::PageFile(const zeString::IString& fileName) : fileName_(fileName)
{
  file_ = createUniqueFile(fileName_, path_);
}

PageFile::~PageFile()
{
  stream_.reset();
  if (file_) {
    std::fclose(file_);
    std::remove(path_.asMultibyte().asChar());
  }
  free_.clear();
  while (entries_.isLinked()) delete entries_.next()->object();
}

PageFileEntry* PageFile::entryBelow(PageFileEntry* entry) noexcept
{
  auto* node = entry->next();
  return node == &entries_ ? nullptr : node->object();
}

PageFileEntry* PageFile::entryAbove(PageFileEntry* entry) noexcept
{
  auto* node = entry->prev();
  return node == &entries_ ? nullptr : node->object();
}

PageFileEntry* PageFile::findBestFit(std::uint32_t size) const
{
  auto it = free_.lower_bound(size);
  return it == free_.end() ? nullptr : *it;
}

// Adds max(size, 1 MiB) free bytes at the end of the file, merged with a
// free last region; returns the region at the end, or null past 4 GiB.
PageFileEntry* PageFile::grow(std::uint32_t size)
{
  std::uint32_t n = std::max(size, growthStep);
  PageFileEntry* last = entries_.isLinked() ? entries_.next()->object() : nullptr;
  std::uint64_t end = last ? std::uint64_t(last->offset_) + last->size_ : 0;
  if (end + n > UINT32_MAX) return nullptr;
  auto* added = new PageFileEntry;
  added->size_ = n;
  added->offset_ = std::uint32_t(end);
  added->linkAfter(entries_);
  free_.insert(added);
  if (last && !last->inUse_) {
    merge(last, added);
    return last;
  }
  return added;
}

// The tail beyond `size` becomes a free region of its own.
void PageFile::split(PageFileEntry* entry, std::uint32_t size)
{
  auto* tail = new PageFileEntry;
  tail->size_ = entry->size_ - size;
  tail->offset_ = entry->offset_ + size;
  tail->linkBefore(*entry);
  free_.insert(tail);
  entry->size_ = size;
}

// `high` directly follows `low` in the file; both are free.
void PageFile::merge(PageFileEntry* low, PageFileEntry* high)
{
  free_.erase(low);
  free_.erase(high);
  low->size_ += high->size_;
  delete high;
  free_.insert(low);
}

PageFileEntry* PageFile::allocate(std::uint32_t size)
{
  if (!file_) return nullptr;
  PageFileEntry* entry = findBestFit(size);
  if (!entry) entry = grow(size);
  if (!entry) return nullptr;
  free_.erase(entry);
  if (entry->size_ > size) split(entry, size);
  entry->inUse_ = true;
  return entry;
}

void PageFile::free(PageFileEntry* entry)
{
  entry->inUse_ = false;
  free_.insert(entry);
  if (PageFileEntry* below = entryBelow(entry); below && !below->inUse_) {
    merge(below, entry);
    entry = below;
  }
  if (PageFileEntry* above = entryAbove(entry); above && !above->inUse_) merge(entry, above);
}

FileStream* PageFile::openStream(PageFileEntry* entry, bool read)
{
  stream_.reset();
  if (!file_) return nullptr;
  stream_ = std::make_unique<FileStream>(file_, entry->offset_, entry->size_, read);
  return stream_.get();
}

zeUtil::Error PageFile::closeStream()
{
  if (!stream_) return {};
  zeUtil::Error result = stream_->error();
  // Buffered writes fail only now, when they reach the disk.
  if (std::fflush(file_) != 0 && result.isOk())
    result = zeUtil::Error(zeUtil::Error::IOFailure, "cannot write the page file");
  stream_.reset();
  return result;
}

}  // namespace zeKRCache
