#pragma once
// The payload library: plain functions over one archive context (payload_t)
// that read an archive's directory out of a program file, unpack files and
// groups into a directory and take back what they unpacked, answer size
// questions, and pack files behind a stub program. TPayload (tpayload.h) is
// the installer's interface to it.
//
// Archives are untrusted input (anyone can append to a program file), and
// the installer may unpack them with every right on the machine: every
// count, record, chain and data range is checked against the directory and
// the file size before use, nothing is allocated that the directory merely
// claims, a file's data are checked against the archive's size again when
// they are copied, and sub-directories and stored paths that would leave
// the extraction directory or name a device are refused. Unpacking writes
// only below the extraction directory: every directory and file below it is
// opened relative to the one above without following links (a link already
// there is refused, not written through), and removing takes back only the
// files and directories that unpacking made, still the same ones. Nothing
// throws; every operation returns a result code. Single-threaded.

#include "platform/winapi/system.h"
#include "setup/framework/payload_format.h"
#include "setup/framework/payload_table.h"
#include "setup/framework/tstr.h"

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Result codes.
enum PayloadResult : int {
  payloadOk = 0,
  payloadNoSuchFile = 1000,   // no file of that name
  payloadNotFound = 1001,     // no file or group of that name; not on the search path
  payloadNoArchive = 1004,    // no stream, no trailer, magic not matching, marker unusable
  payloadAlreadyExists = 1005,  // a file or group of that name already exists
  payloadReported = 1006,     // an error was reported (a message went out)
  payloadNotLoaded = 1007,    // no directory loaded
  payloadStopped = 1008,      // the block check stopped a file's copy (nothing reported)
};

// The progress callback: called as callback(context, 0, format, arguments).
using PayloadLogCallback = void (*)(void* context, int level, const char* format, std::va_list arguments);
// The block check: asked with its context between two blocks of a file's
// data; false stops unpacking that file (payloadStopped).
using PayloadBlockCheck = bool (*)(void* context);

struct payload_t {
  payload_t() = default;
  payload_t(const payload_t&) = delete;
  payload_t& operator=(const payload_t&) = delete;
  ~payload_t();

  TStr stubName;
  TStr archiveName;
  TStr packagePath;      // the archive file last opened
  TStr searchPath{"."};  // ';'-separated directories, used when packing
  std::unique_ptr<payload_trailer_t> trailer;
  PayloadTable<payload_group_t> groups{17};
  PayloadTable<payload_file_t> files{17};
  bool loaded = false;
  PayloadLogCallback callback = nullptr;
  void* callbackContext = nullptr;
  PayloadBlockCheck blockCheck = nullptr;
  void* blockCheckContext = nullptr;
  // The system's error number of the last failed read or write of a file's
  // data (ENOSPC for a full disk); 0 until one fails.
  int systemError = 0;
  std::uint32_t customSize = 0;
  unsigned char* customData = nullptr;  // from payloadAllocate
  // The directories and files that unpacking made, by path, with the file
  // each one was, so that removing takes back only those and only while the
  // path still names what was made.
  std::map<std::string, winapi::System::FileIdentity> createdDirectories;
  std::map<std::string, winapi::System::FileIdentity> createdFiles;
  // The folder made for this context when unpacking was given none.
  TStr defaultDirectory;
  // The extraction directory the caller holds open (payloadHoldDirectory):
  // its path as unpacking keys it, and its descriptor (not owned).
  std::string heldRootPath;
  winapi::System::Directory heldRoot = winapi::System::noDirectory;
};

// The deepest chain of groups (a group, its parent, the parent's parent…)
// that unpacking follows; a deeper one is refused.
inline constexpr int payloadGroupDepthLimit = 128;

// The directory unpacking uses when none was given: a new folder that only
// this user may enter, made in the temporary directory on first use and kept
// for the context ("quillon-setup-" and a unique tail); empty, with a
// message, when none can be made.
TStr payloadDefaultDirectory(payload_t& payload);

// The mode an unpacked file gets from the mode its record holds: the
// permission bits without set-user-ID, set-group-ID and sticky bits and
// without write permission for group and others (so at most 0755); 0644 for
// a record without permission bits.
std::uint32_t payloadInstallMode(std::uint32_t recordedMode);

// Formats a message (at most 1024 bytes), writes it to the toolkit's warning
// channel (standard error by default) and returns payloadReported.
int payloadReport(const char* format, ...);

// Calls the context's progress callback, when one is installed.
void payloadProgress(payload_t& payload, const char* format, ...);

// Frees every record and the trailer, clears the package path and the
// loaded flag.
void payloadUnload(payload_t& payload);

// Reads the directory of the archive in `stream` (which may be null: 1004):
// finds the trailer at the end of the file or through this program's marker,
// checks the directory and loads its records. payloadReported when the
// archive is cut short ("Payload archive is cut short: …", the marker
// pointing past the file's end) or its directory is damaged ("Payload
// directory is damaged: …": a record, chain or data range outside the
// directory or the data area, a record of the wrong size or version, counts
// or totals that do not add up); the context is then unloaded. Reads at most
// the file's size.
int payloadReadDirectory(payload_t& payload, std::FILE* stream);

// The output path of `file` below `directory`: its group's sub-directories
// from the outermost parent inwards, then the last component of its stored
// path. Creates nothing. payloadReported for a file without a group, a group
// chain that loops or is deeper than payloadGroupDepthLimit, a
// sub-directory that is absolute, holds a ".." component or names a device,
// or a stored path whose last component is no plain file name.
int payloadOutputPath(payload_t& payload, const payload_file_t& file, const TStr& directory, TStr* path);

// Unpacks the file `name`, else the group `name` (its own files), or every
// file for an empty name, below `directory` (empty: the default), making the
// missing directories (the extraction directory with its ancestors too).
// Each file gets payloadInstallMode of its recorded mode. Data come from
// `stream` when not null, else from the package path. 1007 when nothing is
// loaded, 1001 for an unknown name; a group's failed files do not change its
// result. payloadReported for a file whose place is refused
// (payloadOutputPath), whose directory or output is a link or not of its
// kind ("Payload … is a link, not followed: <path>"), or whose data the
// archive no longer holds ("Payload archive is cut short: …"; a file made
// for it is removed again).
int payloadUnpack(payload_t& payload, const TStr& name, const TStr& directory, std::FILE* stream);

// Unpacks the one file `name` (never a group of that name) as payloadUnpack
// unpacks each file: 1007 when nothing is loaded, 1000 when there is no such
// file, payloadReported when it is refused as above or its data cannot be
// read or written whole ("error copying file: <archive>: <the system's
// text>", "error writing to file during copy: <output>: <the system's
// text>", a full disk among the causes; the context's systemError keeps the
// error number), payloadStopped when the block check stopped it. A file made
// for it is removed again when it fails or stops.
int payloadUnpackFile(payload_t& payload, const TStr& name, const TStr& directory, std::FILE* stream);

// Makes the folder open as `held` (the caller keeps it open while the
// context may use it) the extraction directory `directory`: unpacking into
// it and removing below it start from that descriptor, never from the path,
// which no longer matters once the folder was checked. `made` are the paths
// of the folders made for it (outermost first, `directory` itself among
// them when it was made): removing everything takes them back once they are
// empty, as the folders unpacking makes. noDirectory lets go of the one held.
void payloadHoldDirectory(payload_t& payload, const TStr& directory, winapi::System::Directory held,
                          const std::vector<std::string>& made);

// Deletes what unpacking `name` (as payloadUnpack) below `directory` created:
// files unpacking made, then the directories it made once they are empty,
// each only while its path still names what was made, never through a link.
// Always payloadOk.
int payloadRemove(payload_t& payload, const TStr& name, const TStr& directory);

// Packing: a group record (1005 when the name exists; mode 0 stores 33261).
int payloadAddGroup(payload_t& payload, const TStr& name, const TStr& subDirectory, const TStr& parent,
                     std::uint32_t mode, std::uint32_t flags);

// Packing: a file record; an empty stored path means the name, an empty
// group "default", a missing group is added. 1005 when the name exists.
int payloadAddFile(payload_t& payload, const TStr& name, const TStr& storedPath, const TStr& group,
                    std::uint32_t flags);

// The first existing candidate for `name` on the ';'-separated `searchPath`
// (entry, separator, name; after a missing entry the name itself); empty
// when there is none.
TStr payloadFindOnPath(const TStr& searchPath, const TStr& name);

// Writes the archive: the stub (found on the search path) with its marker
// patched, every file's data, the records, the custom data and the trailer,
// into outputPath + ".tmp", which then becomes outputPath (renamed, or
// copied where it cannot be renamed). payloadReported for any failure, also
// when the archive would not fit the format's 32-bit offsets (4 GiB); a
// failed write leaves the temporary file and no new output.
int payloadWrite(payload_t& payload, const TStr& outputPath);

// Writes the context's custom data into the custom area of the archive in
// `stream` (its trailer the last 76 bytes): 1004 without a readable trailer,
// payloadReported when the area is too small.
int payloadWriteCustomData(payload_t& payload, std::FILE* stream);
