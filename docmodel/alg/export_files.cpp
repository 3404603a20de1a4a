/*
 * Takes an export from its target path to delivered files: runExport() has the caller write
 * temporary files, then copies them to the folder or packs them into an archive. The temporary
 * files live as long as the ExportTempFiles in runExport(), so delivery must finish before it
 * returns. ExportTextFile is the buffered writer for their text, and its failures stay hidden
 * until close().
 */
#include "docmodel/alg/export_files.h"

#include "corekit/debug.h"
#include "platform/basekit/file.h"
#include "platform/zip/zip_writer.h"

#include <ctime>
#include <strings.h>

namespace voDMA {

ExportTarget splitExportPath(const zeString::IString& path)
{
  const zeOS::Filename name(path);
  ExportTarget target;
  target.directory = name.dirname();
  target.baseName = name.baseTrunk();
  target.zip = strcasecmp(name.baseSuffix().asUTF8(), "zip") == 0;
  return target;
}

ExportTempFiles::~ExportTempFiles()
{
  for (const zeOS::Filename& path : made_) zeOS::fileDelete(path);
}

zeOS::Filename ExportTempFiles::make()
{
  zeOS::Filename path = zeOS::createTmpFilename("", "");
  // An empty name means no file was made, so there is nothing to record for deletion.
  if (!path.isEmpty()) made_.push_back(path);
  return path;
}

namespace {

bool zipFiles(const ExportTarget& target, const std::vector<ExportFile>& files, std::string& error)
{
  const zeOS::Filename archive = target.directory.join(target.baseName + ".zip");
  zeZip::Writer writer;
  if (!writer.openZipFile(archive)) {
    error = "cannot create the archive " + std::string(archive.asUTF8());
    return false;
  }
  for (const ExportFile& file : files)
    if (!writer.addFile(file.name.c_str(), file.source, false)) {
      error = "cannot add " + file.name + " to the archive " + archive.asUTF8();
      // The archive is given up at the first failed entry, so a partial one is never taken for a
      // finished export.
      writer.abandon();
      return false;
    }
  if (!writer.closeZipFile()) {
    error = "cannot write the archive " + std::string(archive.asUTF8());
    writer.abandon();
    return false;
  }
  return true;
}

bool copyFiles(const ExportTarget& target, const std::vector<ExportFile>& files, std::string& error)
{
  for (const ExportFile& file : files) {
    const zeOS::Filename destination = target.directory.join(file.name.c_str());
    const zeUtil::Error copied = zeOS::File(file.source).copyTo(destination);
    if (copied.failed()) {
      error = "cannot copy " + file.name + " to " + destination.asUTF8() + ": " + copied.message().asChar();
      return false;
    }
  }
  return true;
}

}  // namespace

bool deliverExportFiles(const ExportTarget& target, const std::vector<ExportFile>& files, std::string& error)
{
  return target.zip ? zipFiles(target, files, error) : copyFiles(target, files, error);
}

bool runExport(const char* exporter, const char* scope, const ExportTarget& target,
               const std::function<bool(ExportTempFiles&, std::vector<ExportFile>&)>& write)
{
  voSupport::DebugPrint print(scope, voSupport::DebugCode::Fabrication);
  ExportTempFiles temps;
  std::vector<ExportFile> files;
  std::string error;
  // Delivery is skipped when write answers false; error is then still empty and only the "Failed"
  // line is printed.
  const bool done = write(temps, files) && deliverExportFiles(target, files, error);
  if (!done) {
    if (!error.empty()) print("%s", error.c_str());
    print("%s Failed", exporter);
  }
  return done;
}

std::string exportTimeText()
{
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  char text[64] = "";
  // The fallback keeps the line break that callers get from asctime_r.
  if (!::gmtime_r(&now, &utc) || !::asctime_r(&utc, text)) return "\n";
  return text;
}

ExportTextFile::~ExportTextFile()
{
  if (file_) close();
}

bool ExportTextFile::open(const zeOS::Filename& path)
{
  if (file_) close();
  // The object can be reused: a failure of the previous file must not count against the new one.
  failed_ = false;
  used_ = 0;
  file_ = path.isEmpty() ? nullptr : std::fopen(path.asMultibyte().asChar(), "w");
  return file_ != nullptr;
}

bool ExportTextFile::close()
{
  if (!file_) return false;
  flush();
  // fclose writes out what stdio still holds, so it can fail after every fwrite succeeded; both
  // results count.
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  return closed && !failed_;
}

void ExportTextFile::flush()
{
  write(buffer_, used_);
  // Reset even if the write was dropped, since text() and number() rely on an empty buffer after a
  // flush.
  used_ = 0;
}

void ExportTextFile::write(const char* data, std::size_t size)
{
  if (!file_ || failed_ || size == 0) return;
  if (std::fwrite(data, 1, size, file_) != size) failed_ = true;
}

}  // namespace voDMA
