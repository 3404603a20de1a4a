#pragma once
// TStpExtractionFolder: the extraction folder the user accepted, a
// TStpHeldFolder (checked from / down when the page accepts it, held open
// from then on) made at once and handed to the payload, so that unpacking
// goes through the folder that was checked: every folder above it belongs
// to root or to the running user and no one else may write to it, so
// neither can another user exchange it, nor the install program run from
// it. One per install task (a child of it). Interface thread only.

#include "setup/plugin/held_folder.h"

#include <QObject>
#include <QString>

class TPayload;
class TZecPluginAction;

class TStpExtractionFolder : public QObject {
  Q_OBJECT
public:
  explicit TStpExtractionFolder(TZecPluginAction* action);

  // Why `path` will not do as the extraction folder (TStpHeldFolder::refusal).
  static QString refusal(const QString& path) { return TStpHeldFolder::refusal(path); }

  // Checks `path` again and makes its missing folders (mode 0700, whatever
  // the umask) through the folders checked, then holds it open and hands it
  // to `payload` (when not null) as its extraction directory. False when it
  // fails the rule (the refusal in refusalText()) or cannot be made or
  // opened (refusalText() empty: the caller says so in its words). A folder
  // already held for the same path is kept.
  bool accept(const QString& path, TPayload* payload);
  // The deepest folder of the path that existed before accept() made the
  // rest; the folder itself when nothing was made.
  QString existing() const { return existing_; }
  QString refusalText() const { return folder_.refusalText(); }

private:
  TStpHeldFolder folder_;
  QString existing_;
};

// The extraction folder of the install task `action`, made on first use.
TStpExtractionFolder* stpExtractionFolder(TZecPluginAction* action);
