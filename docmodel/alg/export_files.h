#pragma once
// The file side of the mesh exports (OBJ, STL): where an export goes, the
// temporary files it is written to first, and their delivery into the target
// folder or one zip archive.

#include "platform/basekit/filename.h"
#include "platform/basekit/istring.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace voDMA {

struct ExportTarget {
  zeOS::Filename directory;
  zeString::IString baseName;
  bool zip = false;
};

// The folder, the base name (file name without folder and last extension)
// and the zip flag, set when the extension is "zip" (in any case, as for the
// cutting plans). "out/model.obj" gives ("out", "model", false);
// "out/model.zip" gives ("out", "model", true).
ExportTarget splitExportPath(const zeString::IString& path);

// One file of an export: where it was written and the name it is delivered
// under (in the folder or the archive).
struct ExportFile {
  zeOS::Filename source;
  std::string name;
};

// Makes fresh temporary files (zeOS::createTmpFilename, no prefix or
// extension) and deletes every one it made when destroyed, so nothing is left
// in the temporary folder whether the export succeeds or fails.
class ExportTempFiles {
public:
  ExportTempFiles() = default;
  ExportTempFiles(const ExportTempFiles&) = delete;
  ExportTempFiles& operator=(const ExportTempFiles&) = delete;
  ~ExportTempFiles();

  // An empty Filename when none can be made.
  zeOS::Filename make();

private:
  std::vector<zeOS::Filename> made_;
};

// - zip flag set: the archive <folder>/<base>.zip holds every file under its
//   entry name, in order (sources are left in place). A failure to open, add
//   to or close the archive answers false, deletes the broken archive and
//   says why in `error`.
// - zip flag clear: every file is copied to <folder>/<name>, in order; the
//   first copy that fails stops the delivery and answers false (the copies
//   made before stay).
// Nothing throws but allocation.
// Cost: the size of the files once.
bool deliverExportFiles(const ExportTarget& target, const std::vector<ExportFile>& files, std::string& error);

// One export from start to end. `write` writes the temporary files (made with
// the given ExportTempFiles) and lists them with their delivery names;
// answering false, it stops the export. Then the files are delivered
// (deliverExportFiles) and the temporary files deleted.
// Any failure prints the reason (when there is one) and "<exporter> Failed"
// on the Fabrication channel under `scope`, and answers false.
bool runExport(const char* exporter, const char* scope, const ExportTarget& target,
               const std::function<bool(ExportTempFiles&, std::vector<ExportFile>&)>& write);

// The current time in UTC as asctime writes it, ending in its own line break
// ("Thu Jan  1 00:00:00 1970\n").
std::string exportTimeText();

// Buffered text output of an export file. Writes after a failure are
// dropped. A number that is not finite is never written: it fails the file,
// so that close() answers false and the export is refused. The destructor
// closes an open file.
class ExportTextFile {
public:
  ExportTextFile() = default;
  ExportTextFile(const ExportTextFile&) = delete;
  ExportTextFile& operator=(const ExportTextFile&) = delete;
  ~ExportTextFile();

  // Creates or truncates (false when it cannot).
  bool open(const zeOS::Filename& path);
  // Whether every byte reached the file.
  bool close();

  // text() and number() append.
  void text(std::string_view s)
  {
    if (s.size() > sizeof buffer_ - used_) flush();
    if (s.size() > sizeof buffer_) {
      write(s.data(), s.size());
      return;
    }
    s.copy(buffer_ + used_, s.size());
    used_ += s.size();
  }
  void text(char c)
  {
    if (used_ == sizeof buffer_) flush();
    buffer_[used_++] = c;
  }
  // v as printf's %.<digits>g; -0 is written as 0.
  void number(double v, int digits = 7)
  {
    if (!std::isfinite(v)) {
      failed_ = true;
      return;
    }
    v += 0.0;
    if (sizeof buffer_ - used_ < 32) flush();
    used_ = std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, v, std::chars_format::general, digits).ptr -
            buffer_;
  }
  void integer(long long v)
  {
    if (sizeof buffer_ - used_ < 24) flush();
    used_ = std::to_chars(buffer_ + used_, buffer_ + sizeof buffer_, v).ptr - buffer_;
  }

private:
  void flush();
  void write(const char* data, std::size_t size);

  std::FILE* file_ = nullptr;
  bool failed_ = false;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

}  // namespace voDMA
