#pragma once
// The registry's handles, access masks, value types and result codes, with
// the numbers the Windows registry uses, so that callers written against it
// read the same and a Windows implementation passes them straight through.

#include <cstdint>

namespace winapi::reg {

// A key handle: one of the predefined roots below, or a handle returned by
// System::regOpenKey / regCreateKey. 0 is no handle.
using Key = std::uintptr_t;

constexpr Key noKey = 0;
constexpr Key classesRoot = 0x80000000;    // HKEY_CLASSES_ROOT
constexpr Key currentUser = 0x80000001;    // HKEY_CURRENT_USER
constexpr Key localMachine = 0x80000002;   // HKEY_LOCAL_MACHINE
constexpr Key users = 0x80000003;          // HKEY_USERS
constexpr Key currentConfig = 0x80000005;  // HKEY_CURRENT_CONFIG
constexpr Key dynData = 0x80000006;        // HKEY_DYN_DATA

// Whether `key` is one of the six predefined roots above.
constexpr bool isPredefinedRoot(Key key)
{
  return key == classesRoot || key == currentUser || key == localMachine || key == users ||
         key == currentConfig || key == dynData;
}

// Access masks (REGSAM).
using Access = std::uint32_t;
constexpr Access queryValue = 0x0001;      // KEY_QUERY_VALUE
constexpr Access setValue = 0x0002;        // KEY_SET_VALUE
constexpr Access createSubKey = 0x0004;    // KEY_CREATE_SUB_KEY
constexpr Access enumerateSubKeys = 0x0008;
constexpr Access wow64View64 = 0x0100;     // KEY_WOW64_64KEY
constexpr Access read = 0x20019;           // KEY_READ
constexpr Access write = 0x20006;          // KEY_WRITE
constexpr Access allAccess = 0xF003F;      // KEY_ALL_ACCESS

// Value types.
constexpr std::uint32_t typeNone = 0;      // REG_NONE
constexpr std::uint32_t typeString = 1;    // REG_SZ
constexpr std::uint32_t typeExpandString = 2;
constexpr std::uint32_t typeBinary = 3;    // REG_BINARY
constexpr std::uint32_t typeDword = 4;     // REG_DWORD

// Result codes (0 is success).
using Result = long;
constexpr Result success = 0;              // ERROR_SUCCESS
constexpr Result fileNotFound = 2;         // ERROR_FILE_NOT_FOUND
constexpr Result accessDenied = 5;         // ERROR_ACCESS_DENIED
constexpr Result invalidHandle = 6;        // ERROR_INVALID_HANDLE
constexpr Result invalidParameter = 87;    // ERROR_INVALID_PARAMETER
constexpr Result moreData = 234;           // ERROR_MORE_DATA
constexpr Result noMoreItems = 259;        // ERROR_NO_MORE_ITEMS
constexpr Result keyDeleted = 1018;        // ERROR_KEY_DELETED
constexpr Result writeFault = 29;          // ERROR_WRITE_FAULT

}  // namespace winapi::reg
