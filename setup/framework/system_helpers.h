#pragma once
// The installer's shared system helpers: program directory, the volumes of
// the temporary and system directories, short paths, environment references,
// disk space, writability, unique file names, path comparison, argument
// splitting, word wrap, time, architecture, region and the restart of the
// machine. Every operating-system fact comes from winapi::system(). Failures
// are results (an empty text, false, 0) and log lines; nothing throws.
// Interface thread only.

#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>

// --- program directory ---

// The program directory recorded by zecSetApplicationDirectory (empty until then).
QString zecApplicationDirectory();
void zecSetApplicationDirectory(const QString& directory);

// --- paths, volumes and disk space ---

// The root of the volume holding the temporary directory ("C:\" on Windows,
// the mount point on Linux); empty when it cannot be told.
QString zecTempPath();
// The same for the system directory.
QString zecSystemDirectory();
// The short form of `path` (at most 259 characters); the path itself when
// there is none or it would not fit.
QString zecShortPathName(const QString& path);
// `text` with %NAME% environment references expanded (at most 1023
// characters); the text itself when the expansion does not fit. Values are
// inserted once, never rescanned.
QString zecExpandEnvironment(const QString& text);
// The bytes available to the caller on the volume holding `path`, divided by
// `unit` (integer division); 0 when the volume cannot be read or unit is 0.
std::uint64_t zecFreeDiskSpace(const QString& path, std::uint64_t unit = 1);
// Bytes available to the caller and total bytes of the volume holding
// `path`; false (outputs unchanged) when it cannot be read.
bool zecDiskSpace(const QString& path, double& freeBytes, double& totalBytes);
// True for every path.
bool zecIsLocalPath(const QString& path);

// --- files and directories (the real file system) ---

// An existing file: whether it is writable. A missing one: whether it can be
// created for writing; it is created (only where no entry is, a link never
// followed) and removed again unless `keep`. A dangling link gives false.
bool zecIsWritableFile(const QString& path, bool keep = false);
// An existing directory: whether it is writable. A missing one: whether it
// can be made inside its existing parent; made and removed unless `keep`.
bool zecIsWritableDir(const QString& path, bool keep = false);
// Whether `directory` holds no entries (a missing one counts as empty).
bool zecIsDirEmpty(const QString& directory);
// Makes `path` with its missing parents; true when it exists at the end. A
// volume root that does not exist (an absolute path of three characters or
// fewer) gives false.
bool zecMakePath(const QString& path);
// Finds a file name free in `directory` (no entry of that name, a dangling
// link counting as one): `name` itself first when counter is
// 0 and it is not empty, else `pattern` with %1 = counter; each try raises
// counter, so it ends one past the number used. False when the directory
// does not exist or counter passes `limit`; `name` then unchanged. Stops
// after limit + 1 tries.
bool zecUniqueFileName(const QString& directory, QString& name, const QString& pattern, int& counter, int limit);
// Whether two paths are equal after '/' becomes '\' and letter case is lowered.
bool zecSamePath(const QString& a, const QString& b);

// --- texts ---

// Splits a command-line text: blanks and tabs separate, a double quote
// starts a quoted argument ended by the next one (blanks kept inside); a
// quote inside a plain argument is an ordinary character; there is no
// escape and empty arguments are dropped. Any text is safe; linear.
QStringList zecSplitArguments(const QString& text);
// "%1 bytes" with the number (untranslated).
QString zecByteCountText(std::int64_t number);
// Word wrap at `width` columns: a space character ends a word, line and
// paragraph separators and control characters break the line.
QString zecWrapText(const QString& text, int width);

// --- the process and the machine ---

// The index-th argument of the process (0 is the program) as the platform
// splits its command line; a null text past the last.
QString zecCommandLineArg(int index);
// The rectangle of the desktop (the primary screen); empty without one.
QRect zecDesktopRect();
// Sleeps; true when the whole time elapsed.
bool zecSleep(std::uint32_t milliseconds);
// The low 32 bits of the current time as a file time (100 ns since 1601).
std::uint32_t zecTimeStamp();
// 3 ("amd64") when the process runs as 32-bit on a 64-bit system, else 1 ("ia32").
int zecArchitectureCode();
// The name of zecArchitectureCode: 1 "ia32", 2 "ia64", 3 "amd64".
QString zecArchitectureName();
// Whether the whitespace-separated `list` names the architecture (letter
// case ignored); an empty list gives false.
bool zecMatchesArchitecture(const QString& list);
// The region table: 1 "americas", 2 "emea", 3 "asia-pacific", -1 "beta";
// other codes "unknown"; a name not in the table gives 0.
QString zecRegionName(int code);
int zecRegionCode(const QString& name);
// Restarts the machine, letting applications that respond save their work
// (only hung ones are forced); logs the reason and timeout (which is not
// waited for). False when refused (always on Linux).
bool zecRestartSystem(const QString& reason, int timeout);
