#pragma once
// TStpHeldFolder: a folder the user chose for the installer to write into
// (the extraction folder, the documentation's destination), checked from /
// down by the trusted-path rule (setup/framework/trusted_path.h) when the
// page accepts it and held open from then on, so that what is written goes
// into the folder that was checked, never through a path someone could
// change afterwards. A folder that does not exist yet is held as its
// deepest existing folder and the names below it, made on use through the
// descriptors held. Interface thread only.

#include "setup/framework/trusted_path.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class TStpHeldFolder {
public:
  // Why `path` will not do as a folder to write into, in the user's words
  // (naming the entry that fails, its owner and why): it, or a folder above
  // it, is one someone other than root and the running user could change.
  // Empty when it passes: an existing folder whose files may be used, or a
  // missing one whose deepest existing folder may hold folders of the
  // user's; empty too for a path that is missing or no folder for another
  // reason (the pages judge that in their own words). Makes nothing.
  static QString refusal(const QString& path);
  // Why `path` will not do as a path given to a program the installer
  // starts (its target): refusal(), and also a missing path whose deepest
  // existing folder is one open to all (such as /tmp), since another user
  // could make the folder first and the program would work in theirs (that
  // folder is then named). Empty when it passes, and as for refusal().
  // Makes nothing.
  static QString programRefusal(const QString& path);

  // Checks `path` and holds it (or, when it is missing, its deepest
  // existing folder); false when it fails as refusal() says (the text in
  // refusalText()) or cannot be opened (refusalText() empty). A folder held
  // already for the same path is kept.
  bool hold(const QString& path);
  // Makes the missing folders of the path held, each given `mode` whatever
  // the umask, through the descriptors held (their paths, outermost first,
  // added to `made`), then holds the folder itself; false when one cannot be
  // made or fails the rule (refusalText() then set when it is the rule).
  bool make(mode_t mode, std::vector<std::string>* made);
  // Lets go of the folder.
  void release();

  // Whether `path` is the path held (made or not).
  bool holds(const QString& path) const;
  // The folder, once made (or when it existed).
  const TrustedEntry& entry() const { return folder_; }
  bool isMade() const { return folder_ && missing_.isEmpty(); }
  QString refusalText() const { return refusalText_; }
  // Why the last hold() or make() failed, whatever the fault.
  const TrustRefusal& lastRefusal() const { return refusal_; }

  // The path as the checks take it: absolute, clean, no separator at its end.
  static QString checkedPath(const QString& path);

private:
  bool refuse(const TrustRefusal& refusal);

  TrustedEntry folder_;  // the folder, or its deepest existing folder while missing_ is not empty
  QStringList missing_;  // the names below folder_ still to make
  QString path_;
  QString refusalText_;
  TrustRefusal refusal_;
};
