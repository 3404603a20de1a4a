#pragma once
// The installer's trusted paths: the rule of platform/winapi/trusted_path.h
// (an entry is used only when it and each folder above it belong to root or
// to the running user and no one else may write to them; a sticky folder
// open to all only above a folder of the user's) with the installer's words
// for a refusal, and the checks its start-up and plug-in search make with
// it. The descriptors that passed are the ones to use; modes of what the
// installer makes come from winapi::trusted_mode. Interface thread only.

#include "platform/winapi/trusted_path.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

using winapi::FolderUse;
using winapi::TrustedEntry;
using winapi::TrustFault;
using winapi::TrustRefusal;
namespace zecMode = winapi::trusted_mode;

// The path of a QString as the system takes it, and back.
std::string zecNativePath(const QString& path);
QString zecQtPath(const std::string& path);

// The checks of winapi/trusted_path.h on a path given as a QString.
TrustedEntry zecOpenTrustedFolder(const QString& path, FolderUse use = FolderUse::contents);
TrustedEntry zecOpenTrustedFile(const QString& path, int flags = 0);

// A refusal in the user's words, translated in the context
// "TZecTrustedPath": "Setup does not use %1 (owner %2): %3." (for a folder
// "Setup does not use the folder %1 ...") naming the entry, its owner (when
// known) and the reason. Empty when there is none.
QString zecTrustRefusalText(const TrustRefusal& refusal);

// Says `text` where a refusal goes besides the page: standard error
// ("setup: " and the text) and the log (an error line).
void zecReportRefusal(const QString& text);

// Reads the whole trusted file `path` into `bytes`; false with the refusal
// in `refusal` (its fault failed for a read error) when it fails the rule
// or cannot be read.
bool zecReadTrustedFile(const QString& path, QByteArray* bytes, TrustRefusal* refusal);

// Whether the folder `path` may be one of Qt's library paths (or a folder
// the installer's plug-ins are loaded from) in a process with raised
// rights: it passes the rule as a folder whose files are used, and so does
// each folder in it that Qt loads plug-ins from (imageformats, platforms and
// the other plug-in types of Qt's modules and of its own plug-in folder; an
// entry of such a name that is a link or a file fails too). The refusal of
// the first entry that fails in `refusal`.
bool zecIsTrustedLibraryFolder(const QString& path, TrustRefusal* refusal);

// `paths` as Qt's library paths may hold them: with the administrator's
// rights only the folders zecIsTrustedLibraryFolder passes (each one left
// out is logged with its refusal); with ordinary rights all of them.
QStringList zecTrustedLibraryPaths(const QStringList& paths);

// With the administrator's rights, why the program's own folder (which Qt
// searches for its plug-ins from the start, before anything else can be
// decided) fails as a library folder, or why a qt.conf in it (where Qt
// programs read their plug-in folders) fails the rule: the refusal in the
// user's words, naming the owner plainly when the folder is another user's,
// and what to do (move the installer into a folder that only the running
// user may write to, such as their home from the user database); empty
// when both pass or the process runs with ordinary rights. Callable before
// the application exists.
QString zecProgramFolderRefusal();

// With the administrator's rights, before the application object exists
// (Qt chooses its platform, theme, style, input and generic plug-ins while
// it is made): QT_PLUGIN_PATH and QT_QPA_PLATFORM_PLUGIN_PATH are removed
// from the environment, a -platformpluginpath folder that fails as a library
// folder is taken out of the command line `argc`, `argv` (the one the
// application will be given) with its option, and Qt's library paths are set to its own plug-in
// folder and the program's folder, each only when zecIsTrustedLibraryFolder
// passes it; what was left out is added to `notes` (lines for the log,
// which is not open yet). The program carries Qt's own paths as its
// qt.conf, so none beside it is read. With ordinary rights nothing changes.
void zecFixLibraryPathsBeforeApplication(int* argc, char** argv, QStringList* notes);

// Once the application exists: the library paths as zecTrustedLibraryPaths
// keeps them, and the environment as it was (QT_PLUGIN_PATH, which the
// fixing set, removed again).
void zecLibraryPathsAfterApplication();
