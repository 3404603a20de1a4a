#include "setup/plugin/msi_library.h"

#include "setup/framework/log.h"

#include <QDir>

namespace msi = winapi::msi;

std::u16string stpWide(const QString& text)
{
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

TStpMsiBase::TStpMsiBase(TStpMsiLibrary* library, QObject* parent, const QString& name)
    : QObject(parent), library_(library)
{
  if (!name.isEmpty()) setObjectName(name);
  if (!library_) return;
  library_->addRef();
  connect(library_, &TStpMsiLibrary::closing, this, &TStpMsiBase::libraryClosing);
  connect(library_, &TStpMsiLibrary::opened, this, &TStpMsiBase::libraryOpened);
}

TStpMsiBase::~TStpMsiBase()
{
  if (!library_) return;
  disconnect(library_, nullptr, this, nullptr);
  library_->release();
}

void TStpMsiBase::release()
{
  if (--refCount_ > 0) return;
  if (!library_) zecLog(QStringLiteral("base has no library!"));
  delete this;
}

QString TStpMsiBase::errorText(std::uint32_t code)
{
  QString text;
  TStpMsiLibrary* lib = library();
  if (code == 0 && lib) {
    const msi::Handle record = lib->MsiGetLastErrorRecord();
    if (record) {
      char16_t empty[1] = {u'\0'};
      std::uint32_t length = 0;
      if (lib->MsiFormatRecordW(0, record, empty, &length) == msi::moreData) {
        std::u16string buffer(length + 1, u'\0');
        std::uint32_t room = length + 1;
        if (lib->MsiFormatRecordW(0, record, buffer.data(), &room) == msi::success)
          text = QString::fromUtf16(buffer.data(), std::min<qsizetype>(room, length));
      }
      lib->MsiCloseHandle(record);
    }
  } else if (code != 0) {
    std::string system;
    if (winapi::system().systemMessage(code, &system)) text = QString::fromStdString(system);
  }
  if (text.isEmpty() && code != 0) text = QStringLiteral("Unknown error : %1").arg(code);
  return text;
}

std::uint32_t TStpMsiBase::check(std::uint32_t code, const QString& what)
{
  const QString text = errorText(code);
  if (!text.isEmpty() || code != 0) zecLog(QStringLiteral("%1 : %2").arg(what, text));
  return code;
}

std::uint32_t TStpMsiBase::closeHandle(msi::Handle handle, const QString& what)
{
  return check(library()->MsiCloseHandle(handle), QStringLiteral("Could not close handle (%1)").arg(what));
}

namespace {
TStpMsiLibrary* sharedLibrary = nullptr;
}

TStpMsiLibrary::TStpMsiLibrary(const QString& path)
    : TStpMsiBase(nullptr), path_(path.isEmpty() ? defaultPath() : path)
{
}

TStpMsiLibrary::~TStpMsiLibrary()
{
  close();
  if (sharedLibrary == this) sharedLibrary = nullptr;
}

QString TStpMsiLibrary::defaultPath()
{
  return QString::fromStdString(winapi::system().systemDirectory()) + QDir::separator() + QStringLiteral("msi.dll");
}

TStpMsiLibrary* TStpMsiLibrary::shared()
{
  if (!sharedLibrary) sharedLibrary = new TStpMsiLibrary();
  return sharedLibrary;
}

void TStpMsiLibrary::releaseShared()
{
  if (!sharedLibrary) return;
  TStpMsiLibrary* library = sharedLibrary;
  sharedLibrary = nullptr;
  library->close();
  library->release();
}

void TStpMsiLibrary::open()
{
  if (module_) return;
  module_ = winapi::system().loadLibrary(path_.toStdString());
  if (!module_) zecLogError(QStringLiteral("could not load library ") + path_);
  emit opened();
}

void TStpMsiLibrary::close()
{
  if (!module_) return;
  emit closing();
  if (winapi::system().freeLibrary(module_))
    module_ = nullptr;
  else
    zecLogError(QStringLiteral("Could not unload library %1").arg(path_));
}

void TStpMsiLibrary::loadFrom(const QString& path)
{
  close();
  path_ = path;
  open();
}

void* TStpMsiLibrary::resolve(const char* name)
{
  open();
  return module_ ? winapi::system().procAddress(module_, name) : nullptr;
}

template <typename F, typename R, typename... Args>
R TStpMsiLibrary::call(const char* name, R failure, Args... args)
{
  const auto function = reinterpret_cast<F>(resolve(name));
  if (!function) {
    zecLogError(QStringLiteral("%1 is not available from %2").arg(QLatin1String(name), path_));
    return failure;
  }
  return function(args...);
}

#define STP_MSI_CALL(function, failure, ...) call<msi::function>(#function, failure, __VA_ARGS__)

msi::Result TStpMsiLibrary::MsiGetSummaryInformationW(msi::Handle database, const char16_t* path,
                                                      std::uint32_t updateCount, msi::Handle* summary)
{
  return STP_MSI_CALL(MsiGetSummaryInformationW, msi::functionNotCalled, database, path, updateCount, summary);
}

msi::Result TStpMsiLibrary::MsiSummaryInfoGetPropertyW(msi::Handle summary, std::uint32_t property,
                                                       std::uint32_t* type, int* integer, msi::FileTime* time,
                                                       char16_t* buffer, std::uint32_t* length)
{
  return STP_MSI_CALL(MsiSummaryInfoGetPropertyW, msi::functionNotCalled, summary, property, type, integer, time,
                      buffer, length);
}

msi::Result TStpMsiLibrary::MsiSummaryInfoPersist(msi::Handle summary)
{
  return STP_MSI_CALL(MsiSummaryInfoPersist, msi::functionNotCalled, summary);
}

msi::Result TStpMsiLibrary::MsiOpenDatabaseW(const char16_t* path, const char16_t* persist, msi::Handle* database)
{
  return STP_MSI_CALL(MsiOpenDatabaseW, msi::functionNotCalled, path, persist, database);
}

msi::Result TStpMsiLibrary::MsiFormatRecordW(msi::Handle install, msi::Handle record, char16_t* buffer,
                                             std::uint32_t* length)
{
  return STP_MSI_CALL(MsiFormatRecordW, msi::functionNotCalled, install, record, buffer, length);
}

msi::Result TStpMsiLibrary::MsiDatabaseOpenViewW(msi::Handle database, const char16_t* query, msi::Handle* view)
{
  return STP_MSI_CALL(MsiDatabaseOpenViewW, msi::functionNotCalled, database, query, view);
}

msi::Result TStpMsiLibrary::MsiViewExecute(msi::Handle view, msi::Handle record)
{
  return STP_MSI_CALL(MsiViewExecute, msi::functionNotCalled, view, record);
}

msi::Result TStpMsiLibrary::MsiViewFetch(msi::Handle view, msi::Handle* record)
{
  return STP_MSI_CALL(MsiViewFetch, msi::functionNotCalled, view, record);
}

msi::Result TStpMsiLibrary::MsiViewClose(msi::Handle view)
{
  return STP_MSI_CALL(MsiViewClose, msi::functionNotCalled, view);
}

msi::Result TStpMsiLibrary::MsiRecordGetStringW(msi::Handle record, std::uint32_t field, char16_t* buffer,
                                                std::uint32_t* length)
{
  return STP_MSI_CALL(MsiRecordGetStringW, msi::functionNotCalled, record, field, buffer, length);
}

msi::Result TStpMsiLibrary::MsiRecordClearData(msi::Handle record)
{
  return STP_MSI_CALL(MsiRecordClearData, msi::functionNotCalled, record);
}

msi::Result TStpMsiLibrary::MsiCloseHandle(msi::Handle handle)
{
  return STP_MSI_CALL(MsiCloseHandle, msi::functionNotCalled, handle);
}

msi::Result TStpMsiLibrary::MsiCloseAllHandles() { return call<msi::MsiCloseAllHandles>("MsiCloseAllHandles", msi::functionNotCalled); }

msi::Result TStpMsiLibrary::MsiOpenProductW(const char16_t* product, msi::Handle* handle)
{
  return STP_MSI_CALL(MsiOpenProductW, msi::functionNotCalled, product, handle);
}

msi::Result TStpMsiLibrary::MsiGetProductPropertyW(msi::Handle product, const char16_t* property, char16_t* buffer,
                                                   std::uint32_t* length)
{
  return STP_MSI_CALL(MsiGetProductPropertyW, msi::functionNotCalled, product, property, buffer, length);
}

msi::Result TStpMsiLibrary::MsiEnableLogW(std::uint32_t mode, const char16_t* file, std::uint32_t attributes)
{
  return STP_MSI_CALL(MsiEnableLogW, msi::functionNotCalled, mode, file, attributes);
}

msi::Result TStpMsiLibrary::MsiInstallProductW(const char16_t* package, const char16_t* commandLine)
{
  return STP_MSI_CALL(MsiInstallProductW, msi::functionNotCalled, package, commandLine);
}

msi::Result TStpMsiLibrary::MsiApplyPatchW(const char16_t* patch, const char16_t* package, int installType,
                                           const char16_t* commandLine)
{
  return STP_MSI_CALL(MsiApplyPatchW, msi::functionNotCalled, patch, package, installType, commandLine);
}

msi::Handle TStpMsiLibrary::MsiGetLastErrorRecord()
{
  return call<msi::MsiGetLastErrorRecord>("MsiGetLastErrorRecord", msi::Handle(0));
}

int TStpMsiLibrary::MsiGetDatabaseState(msi::Handle database)
{
  return STP_MSI_CALL(MsiGetDatabaseState, msi::databaseStateError, database);
}

int TStpMsiLibrary::MsiSetInternalUI(int level, void** window)
{
  return STP_MSI_CALL(MsiSetInternalUI, 0, level, window);
}

int TStpMsiLibrary::MsiQueryProductStateW(const char16_t* product)
{
  return STP_MSI_CALL(MsiQueryProductStateW, msi::productUnknown, product);
}

msi::UiHandler TStpMsiLibrary::MsiSetExternalUIW(msi::UiHandler handler, std::uint32_t filter, void* context)
{
  return STP_MSI_CALL(MsiSetExternalUIW, msi::UiHandler(nullptr), handler, filter, context);
}

#include "moc_msi_library.cpp"
