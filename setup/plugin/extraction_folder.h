#pragma once
// TStpExtractionFolder: the extraction folder the user accepted, checked
// from / down by the trusted-path rule (setup/framework/trusted_path.h) and
// held open from then on, so that the unpacking goes through the folder
// that was checked and never through a path someone could change
// afterwards: every folder above it belongs to root or to the running user
// and no one else may write to it (a sticky folder open to all only above a
// folder of the user's), so neither can another user exchange it, nor the
// install program run from it. One per install task (a child of it).
// Interface thread only.

#include "setup/framework/trusted_path.h"

#include <QObject>
#include <QString>

#include <string>
#include <vector>

class TPayload;
class TZecPluginAction;

class TStpExtractionFolder : public QObject {
  Q_OBJECT
public:
  explicit TStpExtractionFolder(TZecPluginAction* action);

  // Why `path` will not do as the extraction folder, in the user's words
  // (naming the entry that fails, its owner and why); empty when it passes:
  // an existing folder whose files may be used, or a missing one whose
  // deepest existing folder may hold folders of the user's. Makes nothing.
  static QString refusal(const QString& path);

  // Checks `path` again and makes its missing folders (mode 0700, whatever
  // the umask) through the folders checked, then holds it open and hands it
  // to `payload` (when not null) as its extraction directory. False when it
  // fails the rule (the refusal in refusalText()) or cannot be made or
  // opened (refusalText() empty: the caller says so in its words). A folder
  // already held for the same path is kept.
  bool accept(const QString& path, TPayload* payload);
  // Whether `path` is the folder held.
  bool holds(const QString& path) const;
  // The deepest folder of the path that existed before accept() made the
  // rest; the folder itself when nothing was made.
  QString existing() const { return existing_; }
  QString refusalText() const { return refusalText_; }

private:
  TrustedEntry folder_;
  QString path_;
  QString existing_;
  QString refusalText_;
};

// The extraction folder of the install task `action`, made on first use.
TStpExtractionFolder* stpExtractionFolder(TZecPluginAction* action);
