#include "platform/zip/zip_writer.h"

#include <minizip/zip.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace zeZip {

namespace {

zipFile handleOf(void* h) { return static_cast<zipFile>(h); }

// Copies the file's bytes into the open entry; false on a read or write error.
bool copyContent(zipFile zip, const zeOS::Filename& file)
{
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.asMultibyte().asChar(), "rb"), &std::fclose);
  if (!in)
    return false;
  std::vector<char> block(64 * 1024);
  std::size_t n = 0;
  while ((n = std::fread(block.data(), 1, block.size(), in.get())) > 0)
    if (zipWriteInFileInZip(zip, block.data(), static_cast<unsigned>(n)) != ZIP_OK)
      return false;
  return !std::ferror(in.get());
}

}  // namespace

Writer::~Writer()
{
  if (handle_)
    closeZipFile();
}

bool Writer::openZipFile(const zeOS::Filename& path)
{
  if (handle_)
    return false;
  handle_ = zipOpen(path.asMultibyte().asChar(), APPEND_STATUS_CREATE);
  path_ = path;
  return handle_ != nullptr;
}

bool Writer::addFile(const zeString::IString& entry, const zeOS::Filename& file, bool removeFile)
{
  bool ok = false;
  if (handle_) {
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(handleOf(handle_), entry.asUTF8(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_DEFAULT_COMPRESSION) == ZIP_OK) {
      ok = copyContent(handleOf(handle_), file);
      ok = zipCloseFileInZip(handleOf(handle_)) == ZIP_OK && ok;
    }
  }
  if (removeFile)
    std::remove(file.asMultibyte().asChar());
  return ok;
}

bool Writer::closeZipFile()
{
  if (!handle_)
    return false;
  const bool ok = zipClose(handleOf(handle_), nullptr) == ZIP_OK;
  handle_ = nullptr;
  return ok;
}

void Writer::abandon()
{
  if (handle_)
    closeZipFile();
  if (!path_.isEmpty())
    std::remove(path_.asMultibyte().asChar());
}

}  // namespace zeZip
