#pragma once
// TStpSorvikDocsHandler: the component kind "svdocsinstaller". It copies a
// documentation tree of the installation medium (the component's <srcdir>,
// default "Help", found like the other handlers' files) to the directory
// the user chose on its destination page (the install task's symbol
// "destination_path"), then records that directory in the documented
// product's registry entry (HKLM "Software\Korvane\Valdrune\{version}\Setup
// \InstallPath", value "SORVIKDOCS_INSTALL_LOCATION"). It adds the
// pages StpSorvikDocsIntroPage and StpGetDestinationPage to the install
// task. The source tree is untrusted: a missing source, an unreadable file,
// a full destination or a cancel ends the copy with the handler's failure
// and message; nothing is written outside the destination. Interface
// thread only: the event loop is served between the blocks of each file,
// so the window answers through one large file too (the install page keeps
// Next and Back off meanwhile), and a Cancel or a Close stops the copy
// within the file under way and takes back what the copy made.

#include "platform/winapi/system.h"
#include "setup/plugin/handler.h"

#include <QPointer>
#include <QString>

#include <string>
#include <vector>

class TStpGetDestinationPage;
class TStpHeldFolder;

class TStpSorvikDocsHandler : public TStpHandler {
  Q_OBJECT
public:
  // The handler of `node` below `manager` (not null): adds its pages to the
  // manager's install task (when there is one), finds the source directory
  // and stores the expected size (MB) as the task's persisted setting
  // "src_size".
  TStpSorvikDocsHandler(TZecXmlNode* node, TStpManager* manager);
  ~TStpSorvikDocsHandler() override;

  void createPages(TZecPluginAction* action) override;
  QString typeName() const override;

  // The absolute source directory; empty when <srcdir> resolves to nothing
  // or to the program directory.
  virtual QString sourceDir();
  // The task's symbol "destination_path".
  virtual QString destinationPath();
  // Writes the destination into the product's registry entry (created when
  // missing); failures are silent.
  virtual void recordLocation();
  // <size> (MB, default 500) and <filecount> (default 10000); a missing
  // value logs the default.
  virtual unsigned getSrcSize();
  virtual unsigned getSrcFileCount();

  QString srcDir() const { return srcDir_; }
  int copiedCount() const { return copied_; }
  int expectedFileCount() const { return fileCount_; }
  QString lastError() const { return lastError_; }
  // The product's registry entry (below HKEY_LOCAL_MACHINE) for `version`.
  static QString registryPath(const QString& version);

public slots:
  // Copies the tree and records the location: Done and true; any failure
  // (a source that does not exist included) reports the fatal "Copy failed:
  // <why>", Failed and false. Files copied before a failure stay, but a
  // cancel takes back every file and folder this copy made (what was there
  // before stays) and ends with "aborted", followed by the advice to remove
  // the files copied to the destination when some could not be taken back
  // (files that were there before and were written over among them).
  bool setup() override;
  bool remove() override;
  void abort() override;
  // Copies the directory `src` into `dst` (made with its parents when
  // missing, mode 0755), entries sorted by name ignoring case, hidden ones
  // included; false (lastError() set) at the first file that fails. `dst`
  // is the folder the destination page accepted and holds when it is that
  // one, else it is checked now the same way: when it or a folder above it
  // is one someone other than root and the running user could change,
  // nothing is copied and the refusal (naming it and its owner, also on
  // standard error) is the error. The missing folders of `dst` are made
  // through the folders checked, and the copy goes below the descriptor
  // held, never through the path again. Below `dst` every
  // folder and file is opened relative to the one above without following
  // links, as the payload unpack does: a link found there, to a file or a
  // folder, fails the copy ("<file>: a link, not followed") and nothing is
  // written through it. The manager's cancel request is looked at before
  // each entry; a cancel removes, the same way, what the copy made below
  // `dst`, then `dst` and its parents when the copy made them.
  virtual bool copyDir(const QString& src, const QString& dst);
  // Copies one regular file into the folder holding `dst` (not following a
  // link at `dst`), in blocks of 1 MiB through the system's block copy
  // (inside the kernel where it can), looking at the manager's cancel
  // request before each and serving the event loop between two (a cancel
  // removes the file when this call made it); the copy gets the source's
  // permission bits as the unpack gives them (group and other write dropped). Emits
  // progressUpdate(copied, expected). A source that is no regular file (a
  // pipe included: it is refused, never waited on) fails with "<src> is
  // not a regular file"; open, read and write failures give "<file>: <the
  // system's text>".
  virtual bool copyFile(const QString& src, const QString& dst);

private:
  using Directory = winapi::System::Directory;
  // An entry a copy made in one folder: a cancel takes it back only while
  // it is still that file or folder.
  struct MadeEntry {
    std::string name;
    bool directory = false;
    winapi::System::FileIdentity identity;
  };
  // The entries of `src` into the open folder `dst` (at `dstPath`); each
  // entry fails with `why` when `dst` could not be opened. A cancel takes
  // back, last first, what it made in `dst`.
  bool copyTree(const QString& src, Directory dst, const QString& dstPath, const QString& why);
  bool copyEntries(const QString& src, Directory dst, const QString& dstPath, const QString& why,
                   std::vector<MadeEntry>* made);
  // The file `src` as the entry `name` of the open folder `parent`; a file
  // it made is added to `made`.
  bool copyEntry(const QString& src, Directory parent, const QString& name, const QString& dstPath,
                 std::vector<MadeEntry>* made);
  bool cancelRequested() const;
  void beginCopy();
  // Ends the copy for a cancel (false); the walk then takes back what it made.
  bool stopCopy();
  // Removes `made` from `dst`, last first; counts what stays in left_.
  void takeBack(Directory dst, const std::vector<MadeEntry>& made);
  // The cancel's text, once what was made is taken back.
  void endCancelled();
  bool fileError(const QString& file, const QString& reason);
  // The system's words for a destination that could not be made or opened.
  static QString heldFailure(const TStpHeldFolder& held);
  // The user's words for a refused entry (a file's when `file`, else a folder's).
  static QString refusal(const winapi::System::EntryResult& result, bool file);
  unsigned countSetting(const char* caller, const QString& key, unsigned fallback);

  QPointer<TStpGetDestinationPage> destinationPage_;  // the page this handler added; the task owns it
  QString srcDir_;
  QString destination_;
  int copied_ = 0;
  int fileCount_ = 0;
  QString lastError_;
  bool stopped_ = false;   // the copy under way was cancelled
  int left_ = 0;           // copied files and made folders a cancel could not take back
  int copiedAtStart_ = 0;  // copied_ when the copy began
};

// The creation function of the kind "svdocsinstaller".
TStpHandler* stpCreateSorvikDocsHandler(TStpManager* manager, TZecXmlNode* node);
