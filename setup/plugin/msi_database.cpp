#include "setup/plugin/msi_database.h"

#include "setup/framework/log.h"

#include <QDateTime>

#include <array>

namespace msi = winapi::msi;

namespace {

struct OpenMode {
  std::uintptr_t value;
  const char* name;
};
constexpr std::array<OpenMode, 6> openModes{{{4, "direct-create"},
                                              {3, "create"},
                                              {2, "direct"},
                                              {0, "read-only"},
                                              {1, "transact"},
                                              {16, "patchfile"}}};

constexpr std::uint32_t bufferChars = 1024;

// The text of a buffer the installer filled: up to the reported length,
// never past the buffer.
QString bufferText(const char16_t* buffer, std::uint32_t length)
{
  return QString::fromUtf16(buffer, std::min(length, bufferChars - 1));
}

struct SummaryRow {
  const char* name;
  std::uint32_t id;
  std::uint32_t type;
};
constexpr SummaryRow summaryRows[] = {
    {"Codepage", 1, msi::typeInt16},        {"Title", 2, msi::typeString},
    {"Subject", 3, msi::typeString},        {"Author", 4, msi::typeString},
    {"Keywords", 5, msi::typeString},       {"Comments", 6, msi::typeString},
    {"Template", 7, msi::typeString},       {"LastAuthor", 8, msi::typeString},
    {"RevNumber", 9, msi::typeString},      {"PackageCode", 9, msi::typeString},
    {"EditTime", 10, msi::typeFileTime},    {"LastPrinted", 11, msi::typeFileTime},
    {"Create_Dtm", 12, msi::typeFileTime},  {"LastSave_Dtm", 13, msi::typeFileTime},
    {"PageCount", 14, msi::typeInt32},      {"MinVersion", 14, msi::typeInt32},
    {"WordCount", 15, msi::typeInt32},      {"SourceFlags", 15, msi::typeInt32},
    {"CharCount", 16, msi::typeInt32},      {"TransformFlags", 16, msi::typeInt32},
    {"AppName", 18, msi::typeString},       {"Security", 19, msi::typeInt32},
};

// A FILETIME as "YYYYMMDDhhmmss", without a time-zone conversion.
QString fileTimeText(const msi::FileTime& time)
{
  const std::uint64_t ticks = (std::uint64_t(time.high) << 32) | time.low;
  const qint64 secondsFrom1601 = static_cast<qint64>(ticks / 10000000ULL);
  const QDateTime moment = QDateTime(QDate(1601, 1, 1), QTime(0, 0), Qt::UTC).addSecs(secondsFrom1601);
  return moment.toString(QStringLiteral("yyyyMMddhhmmss"));
}

}  // namespace

TStpMsiDatabase::TStpMsiDatabase(TStpMsiLibrary* library, const QString& path, int mode)
    : TStpMsiBase(library), path_(path), mode_(mode >= 0 && mode < int(openModes.size()) ? mode : ReadOnly)
{
}

TStpMsiDatabase::~TStpMsiDatabase()
{
  close();
  delete summary_;
}

void TStpMsiDatabase::open()
{
  if (handle_) return;
  zecLog(QStringLiteral("Opening database %1").arg(path_));
  const std::u16string path = stpWide(path_);
  const auto persist = reinterpret_cast<const char16_t*>(openModes[mode_].value);
  const msi::Result result = library()->MsiOpenDatabaseW(path.c_str(), persist, &handle_);
  opened_ = result == msi::success;
  if (!opened_) {
    handle_ = 0;
    zecLogError(QStringLiteral("Could not open database with mode %1 %2: %3")
                    .arg(QLatin1String(openModes[mode_].name), path_, errorText(result)));
  }
}

void TStpMsiDatabase::close()
{
  if (!handle_) return;
  zecLog(QStringLiteral("Closing database %1").arg(path_));
  closeHandle(handle_, QStringLiteral("database"));
  handle_ = 0;
}

TZecSymbolTable& TStpMsiDatabase::readProperties()
{
  if (!read_) {
    read_ = true;
    open();
    readPropertyRows();
    close();
  }
  return properties_;
}

void TStpMsiDatabase::readPropertyRows()
{
  TStpMsiLibrary* lib = library();
  if (!handle_ || lib->MsiGetDatabaseState(handle_) == msi::databaseStateError) return;
  msi::Handle view = 0;
  const std::u16string query = u"SELECT * FROM `Property`";
  if (lib->MsiDatabaseOpenViewW(handle_, query.c_str(), &view) != msi::success) return;
  if (lib->MsiViewExecute(view, 0) == msi::success) {
    std::array<char16_t, bufferChars> key{};
    std::array<char16_t, bufferChars> value{};
    msi::Handle record = 0;
    msi::Result fetched = check(lib->MsiViewFetch(view, &record), QStringLiteral("first fetch from view"));
    while (fetched == msi::success) {
      std::uint32_t keyLength = bufferChars;
      std::uint32_t valueLength = bufferChars;
      const bool keyRead =
          check(lib->MsiRecordGetStringW(record, 1, key.data(), &keyLength), QStringLiteral("get key")) == 0;
      const bool valueRead =
          check(lib->MsiRecordGetStringW(record, 2, value.data(), &valueLength), QStringLiteral("get value")) == 0;
      check(lib->MsiRecordClearData(record), QStringLiteral("clearing record data"));
      if (keyRead && valueRead) {
        const QString k = bufferText(key.data(), keyLength);
        const QString v = bufferText(value.data(), valueLength);
        properties_.setString(k, v);
        zecLog(QStringLiteral("Setting Property %1=%2").arg(k, v));
      }
      closeHandle(record, QStringLiteral("database, record handle"));
      record = 0;
      fetched = check(lib->MsiViewFetch(view, &record), QStringLiteral("subsequent fetch from view"));
    }
    if (record && fetched == msi::success) closeHandle(record, QStringLiteral("database, last record handle"));
    check(lib->MsiViewClose(view), QStringLiteral("closing view"));
  }
  closeHandle(view, QStringLiteral("database, view handle"));
}

TStpMsiSummaryInformation* TStpMsiDatabase::summaryInformation(int updateCount)
{
  if (!summary_) summary_ = new TStpMsiSummaryInformation(this, updateCount);
  return summary_;
}

TStpMsiSummaryInformation::TStpMsiSummaryInformation(TStpMsiDatabase* database, int updateCount)
    : TStpMsiBase(database->library()), database_(database), updateCount_(updateCount)
{
}

TStpMsiSummaryInformation::~TStpMsiSummaryInformation() { close(); }

void TStpMsiSummaryInformation::open()
{
  if (handle_) return;
  zecLog(QStringLiteral("Opening summary info %1").arg(database_->path()));
  msi::Handle handle = 0;
  const msi::Result result = library()->MsiGetSummaryInformationW(database_->handle(), nullptr,
                                                                  static_cast<std::uint32_t>(updateCount_), &handle);
  if (check(result, QStringLiteral("Opening summary information")) == msi::success) handle_ = handle;
}

void TStpMsiSummaryInformation::close()
{
  if (!handle_) return;
  zecLog(QStringLiteral("Closing summary info %1").arg(database_->path()));
  closeHandle(handle_, QStringLiteral("summary info %1").arg(handle_));
  handle_ = 0;
}

TZecSymbolTable& TStpMsiSummaryInformation::readProperties()
{
  if (read_) return properties_;
  read_ = true;
  database_->open();
  open();
  if (handle_) {
    for (const SummaryRow& row : summaryRows) {
      std::uint32_t type = msi::typeEmpty;
      int integer = 0;
      msi::FileTime time;
      std::array<char16_t, bufferChars> buffer{};
      std::uint32_t length = bufferChars;
      if (library()->MsiSummaryInfoGetPropertyW(handle_, row.id, &type, &integer, &time, buffer.data(), &length) !=
          msi::success)
        break;
      // A value whose type is not the one its identifier carries is not stored.
      if (type != row.type) continue;
      const QString name = QLatin1String(row.name);
      if (type == msi::typeInt16 || type == msi::typeInt32)
        properties_.setInt(name, integer);
      else if (type == msi::typeString)
        properties_.setString(name, bufferText(buffer.data(), length));
      else
        properties_.setString(name, fileTimeText(time));
    }
  }
  close();
  database_->close();
  return properties_;
}

#include "moc_msi_database.cpp"
