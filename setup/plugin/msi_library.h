#pragma once
// The Windows Installer as the setup plug-in reaches it: msi.dll loaded at
// run time through winapi::System, each of its functions resolved by name at
// every call, so the library may be missing, unloaded and reloaded (the
// runtime update replaces it) without leaving stale entry points. A missing
// function logs an error line naming it and the library path and returns
// its failure value; nothing here crashes on a missing module.
//
// TStpMsiBase is the reference-counted base of the wrapper objects;
// TStpMsiLibrary is the module itself. Interface thread only.

#include "platform/winapi/msi_types.h"
#include "platform/winapi/system.h"

#include <QObject>
#include <QString>

#include <cstdint>

class TStpMsiLibrary;

class TStpMsiBase : public QObject {
  Q_OBJECT
public:
  // A wrapper using `library` (null only for the library object itself),
  // taking a reference on it and following its closing()/opened() signals.
  TStpMsiBase(TStpMsiLibrary* library, QObject* parent = nullptr, const QString& name = QString());
  // Releases the library reference.
  ~TStpMsiBase() override;

  void addRef() { ++refCount_; }
  // Drops a reference; the last one deletes the object.
  void release();
  int refCount() const { return refCount_; }

  // The library this object calls; the library object returns itself.
  virtual TStpMsiLibrary* library() { return library_; }
  virtual void open() = 0;
  virtual void close() = 0;

  // Code 0: the text of the installer's last error record; another code:
  // the system's text for it; empty with "Unknown error : <code>" as the
  // fallback for a non-zero code.
  QString errorText(std::uint32_t code);
  // Logs "<what> : <text>" when the code is not 0 or an error text exists;
  // returns the code.
  std::uint32_t check(std::uint32_t code, const QString& what);
  // Closes `handle`, checked as "Could not close handle (<what>)".
  std::uint32_t closeHandle(winapi::msi::Handle handle, const QString& what);

public slots:
  virtual void libraryClosing() {}
  virtual void libraryOpened() {}

private:
  TStpMsiLibrary* library_;
  int refCount_ = 1;
};

class TStpMsiLibrary : public TStpMsiBase {
  Q_OBJECT
public:
  // The library at `path`, not loaded yet; an empty path is defaultPath().
  explicit TStpMsiLibrary(const QString& path = QString());
  // Unloads the module.
  ~TStpMsiLibrary() override;

  // msi.dll in the system directory, joined with the native separator.
  // Never a bare name: a bare name would let the module search pick up an
  // msi.dll from the program's or the working directory.
  static QString defaultPath();
  // The process's library, created with the default path on first use. The
  // wrappers that are given it take their own reference.
  static TStpMsiLibrary* shared();
  // Closes the process's library and drops the process's reference to it
  // (tests, and the end of the program); the next shared() makes a new one.
  static void releaseShared();

  TStpMsiLibrary* library() override { return this; }
  // Loads the module when not loaded (logging "could not load library
  // <path>" on failure) and emits opened() in either case.
  void open() override;
  // Emits closing() and unloads the module when loaded.
  void close() override;
  // close(), then open() from `path` as given.
  void loadFrom(const QString& path);
  // The export `name`, loading the module first; null when not loaded.
  void* resolve(const char* name);
  bool isLoaded() const { return module_ != nullptr; }
  QString path() const { return path_; }

  // The Windows Installer's functions, same names and meanings.
  winapi::msi::Result MsiGetSummaryInformationW(winapi::msi::Handle database, const char16_t* path,
                                                std::uint32_t updateCount, winapi::msi::Handle* summary);
  winapi::msi::Result MsiSummaryInfoGetPropertyW(winapi::msi::Handle summary, std::uint32_t property,
                                                 std::uint32_t* type, int* integer, winapi::msi::FileTime* time,
                                                 char16_t* buffer, std::uint32_t* length);
  winapi::msi::Result MsiSummaryInfoPersist(winapi::msi::Handle summary);
  winapi::msi::Result MsiOpenDatabaseW(const char16_t* path, const char16_t* persist, winapi::msi::Handle* database);
  winapi::msi::Result MsiFormatRecordW(winapi::msi::Handle install, winapi::msi::Handle record, char16_t* buffer,
                                       std::uint32_t* length);
  winapi::msi::Result MsiDatabaseOpenViewW(winapi::msi::Handle database, const char16_t* query,
                                           winapi::msi::Handle* view);
  winapi::msi::Result MsiViewExecute(winapi::msi::Handle view, winapi::msi::Handle record);
  winapi::msi::Result MsiViewFetch(winapi::msi::Handle view, winapi::msi::Handle* record);
  winapi::msi::Result MsiViewClose(winapi::msi::Handle view);
  winapi::msi::Result MsiRecordGetStringW(winapi::msi::Handle record, std::uint32_t field, char16_t* buffer,
                                          std::uint32_t* length);
  winapi::msi::Result MsiRecordClearData(winapi::msi::Handle record);
  winapi::msi::Result MsiCloseHandle(winapi::msi::Handle handle);
  winapi::msi::Result MsiCloseAllHandles();
  winapi::msi::Result MsiOpenProductW(const char16_t* product, winapi::msi::Handle* handle);
  winapi::msi::Result MsiGetProductPropertyW(winapi::msi::Handle product, const char16_t* property, char16_t* buffer,
                                             std::uint32_t* length);
  winapi::msi::Result MsiEnableLogW(std::uint32_t mode, const char16_t* file, std::uint32_t attributes);
  winapi::msi::Result MsiInstallProductW(const char16_t* package, const char16_t* commandLine);
  winapi::msi::Result MsiApplyPatchW(const char16_t* patch, const char16_t* package, int installType,
                                     const char16_t* commandLine);
  winapi::msi::Handle MsiGetLastErrorRecord();
  int MsiGetDatabaseState(winapi::msi::Handle database);
  int MsiSetInternalUI(int level, void** window);
  int MsiQueryProductStateW(const char16_t* product);
  winapi::msi::UiHandler MsiSetExternalUIW(winapi::msi::UiHandler handler, std::uint32_t filter, void* context);

signals:
  void closing();
  void opened();

private:
  template <typename F, typename R, typename... Args>
  R call(const char* name, R failure, Args... args);

  winapi::System::Module module_ = nullptr;
  QString path_;
};

// The UTF-16 text of `text`, for the installer's wide-character calls.
std::u16string stpWide(const QString& text);
