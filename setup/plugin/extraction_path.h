#pragma once
// Choosing and checking the directory the payload is unpacked into, and
// reading the product information text the payload carries. Paths may be
// typed by the user; the product information file is outside data (any
// content is safe). Interface thread only (they log).

#include <QList>
#include <QPair>
#include <QString>

// The extraction directory to propose: among %TEMP%, %TMP%, %TMPDIR%, /tmp,
// %SYSTEMPDRIVE%, %WINSYSDIR%\tmp and the drives C:\ to F:\ (environment
// references expanded, repeats dropped; a name whose references did not
// resolve, or one still relative, is no candidate), those that pass the
// trusted-path rule as a folder for folders of the user's, take a new file
// and, when `minFreeKB` is not 0, have that many kilobytes free; `preferred`
// when it is one of them (same path, letter case and separator ignored),
// else the first; empty when none. The log says why each candidate was
// passed over. Probes each with one uniquely named file, made exclusively
// and removed at once.
QString stpFindLocation(const QString& preferred, int minFreeKB);

// How `path` would do as the extraction directory (a trailing separator
// ignored): 0 when it, or the nearest directory that would hold it, is
// writable and its volume has `minFreeKB` kilobytes free; 5 when it is
// writable but short of space; 1 when no writable directory holds it, and
// when `path` exists but is no directory or one the user may not write to.
// `freeKB` gets the free kilobytes of the writable directory's volume (0
// when none was found).
int stpPathState(const QString& path, int minFreeKB, int& freeKB);

// `relative` with environment references expanded, below `base` when it is
// then still relative.
QString stpResolveRelativePath(const QString& base, const QString& relative);

// A new folder in `directory` that only the running user may enter (mode
// 0700, made by them, a name no one can guess: "quillon-setup-" and a random
// tail); empty (logged) when none can be made there. Where the installer
// unpacks by default, so that no other user of the machine can put a file or
// a link in its way.
QString stpMakePrivateFolder(const QString& directory);

// The folder `relative` (components separated by '/' or '\') below the
// private folder `folder`, each missing component made with mode 0700;
// `folder` itself when `relative` is empty. Empty when one cannot be made.
QString stpPrivateSubFolder(const QString& folder, const QString& relative);

// Why the existing entry `path` will not do as an extraction folder, in the
// user's words naming it: it is a link, it is owned by another user, or other
// users may write to it (any of which lets them change what is unpacked
// before it runs). Empty when nothing is there or it is the running user's
// own, closed to others.
QString stpUnsafeFolderReason(const QString& path);

// Removes the directories setup made for the extraction, deepest first, from
// `added` up to `existing` (the one that existed before, not removed); stops
// at a volume root and at the first directory that holds anything or cannot
// be removed.
void stpRemoveAddedDirectories(const QString& added, const QString& existing);

// Takes back the private folder `folder` of stpMakePrivateFolder (none when
// empty): with all the run made in it, or, when `keepFiles`, only when it is
// empty. Entries in it are removed as themselves, links never followed. A
// folder not named, owned and closed as a private one is left alone.
void stpRemovePrivateFolder(const QString& folder, bool keepFiles);

// The lines of the text file `fileName`, each ended by "\n"; empty when it
// cannot be read.
QString stpReadMidFile(const QString& fileName);

// The rows of a product information text: for each non-empty line with a
// ':' between two non-empty parts, the first part and the others joined
// with ':' ("Url: a::b" gives "Url" and " a:b"). Linear in the text.
QList<QPair<QString, QString>> stpMidRows(const QString& text);
