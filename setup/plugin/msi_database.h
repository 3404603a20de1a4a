#pragma once
// A Windows Installer package read as a database: its Property table and
// its summary information, each read once into a symbol table. Handles are
// held only for the duration of one read. What the package holds is
// untrusted: a value that does not fit the 1024-character buffers, or a
// summary value of an unexpected type, is left out; a failing call ends the
// read with what was read so far. Interface thread only.

#include "setup/framework/symbol_table.h"
#include "setup/plugin/msi_library.h"

#include <QString>

class TStpMsiSummaryInformation;

class TStpMsiDatabase : public TStpMsiBase {
  Q_OBJECT
public:
  // The open modes: index, the value passed to the installer, the name.
  enum Mode { DirectCreate = 0, Create = 1, Direct = 2, ReadOnly = 3, Transact = 4, PatchFile = 5 };

  // The package at `path` (not opened yet), using `library`, opened with the
  // mode at index `mode` (0..5; another index is read-only).
  TStpMsiDatabase(TStpMsiLibrary* library, const QString& path, int mode = ReadOnly);
  // Closes the database and deletes the summary object.
  ~TStpMsiDatabase() override;

  // Opens when not open; a failure is logged with the mode, the path and
  // the installer's text, and leaves isOpen() false.
  void open() override;
  void close() override;
  bool isOpen() const { return opened_; }
  QString path() const { return path_; }
  winapi::msi::Handle handle() const { return handle_; }

  // The Property table, read on the first call (key -> value strings).
  TZecSymbolTable& readProperties();
  // The package's summary information, created on the first call and kept.
  TStpMsiSummaryInformation* summaryInformation(int updateCount = 0);

private:
  void readPropertyRows();

  winapi::msi::Handle handle_ = 0;
  bool opened_ = false;
  bool read_ = false;
  TZecSymbolTable properties_;
  QString path_;
  int mode_;
  TStpMsiSummaryInformation* summary_ = nullptr;
};

class TStpMsiSummaryInformation : public TStpMsiBase {
  Q_OBJECT
public:
  // The summary of `database` (not owned), using its library.
  TStpMsiSummaryInformation(TStpMsiDatabase* database, int updateCount);
  ~TStpMsiSummaryInformation() override;

  void open() override;
  void close() override;
  // The summary values, read on the first call: integers as integer
  // symbols, strings as strings, date-times as "YYYYMMDDhhmmss"; empty and
  // unexpected types are not stored.
  TZecSymbolTable& readProperties();

private:
  void readValue(const char* name, std::uint32_t id, std::uint32_t expected);

  TStpMsiDatabase* database_;
  int updateCount_;
  winapi::msi::Handle handle_ = 0;
  bool read_ = false;
  TZecSymbolTable properties_;
};
