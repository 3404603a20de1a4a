#pragma once
// The Windows Installer's function signatures, handles and constants as
// msi.dll exports them, with its strings as UTF-16 (char16_t: wchar_t is
// 32-bit on Linux). The installer resolves these functions by name from the
// loaded module (System::loadLibrary / procAddress); the test support's fake
// module implements them.

#include <cstdint>

namespace winapi::msi {

using Handle = std::uint32_t;  // MSIHANDLE; 0 is none
using Result = std::uint32_t;  // UINT error codes, 0 success

// FILETIME: 100 ns units since 1601-01-01, split in two halves.
struct FileTime {
  std::uint32_t low = 0;
  std::uint32_t high = 0;
};

// INSTALLUI_HANDLERW: (context, message type, message text) -> reply.
using UiHandler = int (*)(void* context, std::uint32_t messageType, const char16_t* message);

constexpr Result success = 0;
constexpr Result moreData = 234;              // ERROR_MORE_DATA
constexpr Result noMoreItems = 259;           // ERROR_NO_MORE_ITEMS
constexpr Result functionNotCalled = 1626;    // ERROR_FUNCTION_NOT_CALLED
constexpr Result userExit = 1602;             // ERROR_INSTALL_USEREXIT
constexpr Result rebootRequired = 3010;       // ERROR_SUCCESS_REBOOT_REQUIRED
constexpr Result invalidHandle = 6;           // ERROR_INVALID_HANDLE
constexpr Result openFailed = 110;            // ERROR_OPEN_FAILED
constexpr Result unknownProduct = 1605;       // ERROR_UNKNOWN_PRODUCT

constexpr int productInstalled = 5;           // INSTALLSTATE_DEFAULT
constexpr int productUnknown = -1;            // INSTALLSTATE_UNKNOWN
constexpr int databaseStateError = -1;        // MSIDBSTATE_ERROR

// Summary value types (VT_*).
constexpr std::uint32_t typeEmpty = 0;
constexpr std::uint32_t typeInt16 = 2;
constexpr std::uint32_t typeInt32 = 3;
constexpr std::uint32_t typeString = 30;
constexpr std::uint32_t typeFileTime = 64;

// Replies of the external interface handler.
constexpr int replyOk = 1;     // IDOK
constexpr int replyCancel = 2; // IDCANCEL

// The 23 functions (names as exported).
using MsiGetSummaryInformationW = Result (*)(Handle database, const char16_t* path, std::uint32_t updateCount,
                                             Handle* summary);
using MsiSummaryInfoGetPropertyW = Result (*)(Handle summary, std::uint32_t property, std::uint32_t* type,
                                              int* integer, FileTime* time, char16_t* buffer,
                                              std::uint32_t* length);
using MsiSummaryInfoPersist = Result (*)(Handle summary);
using MsiOpenDatabaseW = Result (*)(const char16_t* path, const char16_t* persist, Handle* database);
using MsiFormatRecordW = Result (*)(Handle install, Handle record, char16_t* buffer, std::uint32_t* length);
using MsiDatabaseOpenViewW = Result (*)(Handle database, const char16_t* query, Handle* view);
using MsiViewExecute = Result (*)(Handle view, Handle record);
using MsiViewFetch = Result (*)(Handle view, Handle* record);
using MsiViewClose = Result (*)(Handle view);
using MsiRecordGetStringW = Result (*)(Handle record, std::uint32_t field, char16_t* buffer, std::uint32_t* length);
using MsiRecordClearData = Result (*)(Handle record);
using MsiCloseHandle = Result (*)(Handle handle);
using MsiCloseAllHandles = Result (*)();
using MsiOpenProductW = Result (*)(const char16_t* product, Handle* handle);
using MsiGetProductPropertyW = Result (*)(Handle product, const char16_t* property, char16_t* buffer,
                                          std::uint32_t* length);
using MsiEnableLogW = Result (*)(std::uint32_t mode, const char16_t* file, std::uint32_t attributes);
using MsiInstallProductW = Result (*)(const char16_t* package, const char16_t* commandLine);
using MsiApplyPatchW = Result (*)(const char16_t* patch, const char16_t* package, int installType,
                                  const char16_t* commandLine);
using MsiGetLastErrorRecord = Handle (*)();
using MsiGetDatabaseState = int (*)(Handle database);
using MsiSetInternalUI = int (*)(int level, void** window);
using MsiQueryProductStateW = int (*)(const char16_t* product);
using MsiSetExternalUIW = UiHandler (*)(UiHandler handler, std::uint32_t filter, void* context);

}  // namespace winapi::msi
