#pragma once
// The payload library's path and file helpers, on TStr paths. Paths are
// joined with the platform's native separator; stored paths may use either
// '/' or '\', and every helper first turns both into the native one. The
// file-system calls go through winapi::system() (the files facet).

#include "platform/winapi/system.h"
#include "setup/framework/tstr.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

// The native separator: '/' here, '\' on Windows.
char payloadSeparator();

// `path` with every '/' and '\' turned into the native separator.
TStr payloadNativePath(const TStr& path);

// `path` and `text` joined with one native separator (TStr::join).
TStr payloadJoin(const TStr& path, const TStr& text);

// Whether the file status of `path` can be read.
bool payloadExists(const TStr& path);

// Opens `path` with the fopen `mode`; null for an empty path or on failure.
std::FILE* payloadOpen(const TStr& path, const char* mode);

// The file status of `path`; false when there is none.
bool payloadStatus(const TStr& path, winapi::System::FileStatus* status);

// Creates the directory `path` with its missing ancestors: every prefix up
// to and including a separator, from the first, then the whole path
// (failures of the prefixes ignored). The directories actually made are
// added to `created` when it is not null. Returns whether the last step made
// the directory.
bool payloadMakePath(const TStr& path, std::set<std::string>* created = nullptr);

// Removes the directory `path` and then tries its ancestors, from the
// deepest: every prefix up to and including a separator, from the last, then
// the whole path; only empty directories go. When `only` is not null, a
// directory is tried only when it is in `only` (and leaves it when removed).
void payloadRemovePath(const TStr& path, std::set<std::string>* only = nullptr);

// Deletes the file `path`; false when it cannot.
bool payloadDeleteFile(const TStr& path);

// Renames the file `from` to `to`, replacing a file there; false when it
// cannot (for example across file systems).
bool payloadRenameFile(const TStr& from, const TStr& to);

// The last component: the text after the last separator of either kind;
// the whole text when there is none.
TStr payloadLastComponent(const TStr& path);

// The text after the last '.'; empty when there is none.
TStr payloadExtension(const TStr& path);

// The path without its last component and the separator before it; empty
// when there is no separator.
TStr payloadParentPath(const TStr& path);

// Whether `path` stays inside whatever directory it is appended to: not
// absolute (no leading separator, no drive "X:"), and no component "..".
// An empty path is inside.
bool payloadStaysInside(const TStr& path);

// Whether the path component `name` names a device where the archives come
// from: CON, PRN, AUX, NUL, COM0 to COM9, LPT0 to LPT9, CONIN$ or CONOUT$,
// in any letter case, alone or before a '.' or ':' (so "nul.txt" and
// "com1:" too), trailing blanks and dots ignored.
bool payloadNamesDevice(const std::string& name);

// The components of the relative path `path` (either separator), empty
// components and "." left out.
std::vector<std::string> payloadComponents(const TStr& path);
