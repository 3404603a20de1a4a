#pragma once
// TStpTmpPathPage: the extraction folder page. When the program carries a
// payload it proposes a directory with room for the unpacked files, checks
// every typed path at once (writable, enough space), offers to keep the
// unpacked files after setup and shows the product information the payload
// carries. The choice becomes the persisted global symbol "tmp_path". What
// it proposes for a payload is a fresh folder of the running user's own
// (the payload's path below a private folder of the run); a typed folder
// that is a link, another user's, or open to other users' writes, or one
// below a folder like that, is refused, the page naming why. The folder
// accepted with Next is made and held open (TStpExtractionFolder) for the
// unpacking. Interface thread only.

#include "setup/framework/plugin_page.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TStpManager;
class TZecXmlNode;

class TStpTmpPathPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpTmpPathPage" of `action` (not null), requesting
  // "StpAgreementPage"; the manager is the plug-in's "SetupManager".
  explicit TStpTmpPathPage(TZecPluginAction* action);
  ~TStpTmpPathPage() override;

  // "Please Choose a Directory to extract {product} {version}" against the
  // payload's setup element and the manager.
  QString title() const override;
  QString image() const override;
  // pathState over this page's space requirement.
  int pathState(const QString& path, int& freeKB) const;
  int minFreeSpace() const { return minFreeSpace_; }
  QString path() const { return path_; }
  QString midText() const { return midText_; }
  QLineEdit* pathLine() const { return pathLine_; }
  QCheckBox* keepFiles() const { return keepFiles_; }
  QLabel* messageLabel() const { return message_; }

public slots:
  bool build(TZecFrame* pParent) override;
  // Shows the current "tmp_path" and its state; Back is disabled. True.
  bool showing() override;
  bool shown() override;
  // "tmp_path" = the typed path (persisted); true.
  bool hiding() override;
  // Reads the payload's setup and product information files, works out the
  // space needed and the path to propose, and publishes it as "tmp_path".
  // Whether the page is shown (always with "DEBUG" at 100 or more).
  bool prepare() override;
  // Lets the user choose a directory (through the dialog hooks).
  void browsePath();
  // Shows the product information dialog (through the dialog hooks).
  void productInfo();
  void enableBrowseOk(bool b);
  void doEnableBrowseOk();
  // "tmp_remove_files" = 1 when the keep-files box is ticked, else 0
  // (persisted); with a payload, the folder "tmp_path" is accepted: checked
  // again, made and held for the unpacking (a refusal then goes to standard
  // error, and the unpacking refuses it too).
  void commit() override;
  // Shows the state of `path`; Next only when it will do.
  void pathChange(const QString& path);

private:
  void readPayloadSetup(const QString& context);
  // The run's private folder in `directory` (made there when the task has
  // none there yet; one it had elsewhere is taken back when empty), kept as
  // the task's symbol "tmp_private_path"; empty when none can be made.
  QString privateFolderIn(const QString& directory);
  // Where to unpack by default in place of `resolved` (the payload's path
  // `relative` below `base`): that path below the run's private folder in
  // `base`. An absolute path is the setup file's own choice and stays, as
  // does `resolved` when no private folder can be made.
  QString privateProposal(const QString& base, const QString& relative, const QString& resolved);

  TStpManager* manager_;
  std::unique_ptr<TZecXmlNode> setupNode_;
  QString midText_;
  QString path_;
  int minFreeSpace_ = 0;
  bool okFlag_ = false;
  QLabel* heading_ = nullptr;
  QLabel* message_ = nullptr;
  QLineEdit* pathLine_ = nullptr;
  QPushButton* browseButton_ = nullptr;
  QPushButton* infoButton_ = nullptr;
  QCheckBox* keepFiles_ = nullptr;
};
