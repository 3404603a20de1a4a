/*
 * Wraps minizip to build one archive at a time from files on disk. Opening sets the handle that
 * the other steps test, and records the path for abandon and the time that dates each entry.
 * addFile opens an entry, streams the file through copyContent and closes the entry again, while
 * closeZipFile ends the archive and clears the handle so the writer can be reused.
 */
#include "platform/zip/zip_writer.h"

#include <minizip/zip.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace zeZip {

namespace {

zipFile handleOf(void* h) { return static_cast<zipFile>(h); }

// Copies the file's bytes into the open entry; false on a read or write error.
bool copyContent(zipFile zip, std::FILE* in)
{
  std::vector<char> block(64 * 1024);
  std::size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in)) > 0)
    if (zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(n)) != ZIP_OK)
      return false;
  // fread returns 0 both at the end of the file and on an error; only ferror tells them apart.
  return !std::ferror(in);
}

// The zip record of a local time; the archive format counts years from 1980,
// so an earlier clock is stamped 1980-01-01.
tm_zip zipDate(std::time_t when)
{
  std::tm local{};
  tm_zip date{};
  // The month stays 0, which is January, as minizip counts months from zero like std::tm.
  date.tm_mday = 1;
  if (!::localtime_r(&when, &local) || local.tm_year < 80) {
    date.tm_year = 1980;
    return date;
  }
  date.tm_sec = static_cast<unsigned>(local.tm_sec);
  date.tm_min = static_cast<unsigned>(local.tm_min);
  date.tm_hour = static_cast<unsigned>(local.tm_hour);
  date.tm_mday = static_cast<unsigned>(local.tm_mday);
  date.tm_mon = static_cast<unsigned>(local.tm_mon);
  // Unlike std::tm, the record gets the full year: 124 becomes 2024.
  date.tm_year = static_cast<unsigned>(local.tm_year + 1900);
  return date;
}

}  // namespace

Writer::~Writer()
{
  if (handle_)
    closeZipFile();
}

bool Writer::openZipFile(const zeOS::Filename& path)
{
  // Refusing before any assignment keeps the path and time of the archive already open.
  if (handle_)
    return false;
  handle_ = zipOpen(path.asMultibyte().asChar(), APPEND_STATUS_CREATE);
  path_ = path;
  opened_ = std::time(nullptr);
  return handle_ != nullptr;
}

bool Writer::addFile(const zeString::IString& entry, const zeOS::Filename& file, bool removeFile)
{
  bool ok = false;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.asMultibyte().asChar(), "rb"), &std::fclose);
  // An unreadable file adds no entry.
  if (handle_ && in) {
    zip_fileinfo info{};
    info.tmz_date = zipDate(opened_);
    if (zipOpenNewFileInZip(handleOf(handle_), entry.asUTF8(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) == ZIP_OK) {
      ok = copyContent(handleOf(handle_), in.get());
      // The close stands left of && so that the entry is closed even when copying failed.
      ok = zipCloseFileInZip(handleOf(handle_)) == ZIP_OK && ok;
    }
  }
  in.reset();
  if (removeFile)
    std::remove(file.asMultibyte().asChar());
  return ok;
}

bool Writer::closeZipFile()
{
  if (!handle_)
    return false;
  const bool ok = zipClose(handleOf(handle_), nullptr) == ZIP_OK;
  // Cleared whatever zipClose returned, so the old handle is not used again.
  handle_ = nullptr;
  return ok;
}

void Writer::abandon()
{
  // Closing comes first because it still writes to the file; path_ survives it for the removal.
  if (handle_)
    closeZipFile();
  if (!path_.isEmpty())
    std::remove(path_.asMultibyte().asChar());
}

}  // namespace zeZip
