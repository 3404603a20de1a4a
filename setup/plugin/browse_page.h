#pragma once
// TStpBrowsePage: lets the user pick the existing directory or file the
// setup file's <browser> element asks for, checks it with the validator and
// hands it to the handlers as the manager's symbol "browsepath". The file
// dialog goes through the dialog hooks. Skipped without <browser>.
// Interface thread only.

#include "setup/framework/plugin_page.h"

#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class TStpBrowseValidator;
class TStpManager;

class TStpBrowsePage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpBrowsePage" of `action` (not null), requesting
  // "StpListPage"; the manager is the plug-in's "SetupManager" (may be
  // missing: the page is then skipped).
  explicit TStpBrowsePage(TZecPluginAction* action);
  ~TStpBrowsePage() override;

  // "{product} {version} {variant} Installer" against the manager,
  // whitespace simplified.
  QString title() const override;
  // The manager's side-bar image.
  QString image() const override;
  QString browsePath() const { return browsePath_; }
  QPushButton* browseButton() const { return button_; }
  QLabel* messageLabel() const { return message_; }
  QLabel* targetLabel() const { return targetLabel_; }

public slots:
  // Disables Next; without <browser> pushes the requests and returns false.
  // Else takes the start path from "browsepath" (native separators) when it
  // is set and the validator (the manager's "browsevalidator", else one
  // that accepts everything) once; true.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Without a start path Next is disabled; else the start path becomes the
  // target and is validated. True.
  bool showing() override;
  bool shown() override;
  // The manager's "browsepath" = target() (not persisted); true.
  bool hiding() override;
  void setBrowseButtonText(const QString& s);
  // The path chosen in the file dialog ("existing_dir" or "existing_file"
  // as the <browser> mode says); empty when it was cancelled.
  virtual QString selectTarget();
  void setTarget(const QString& path);
  // The target with native separators.
  QString target() const;
  // Lets the user choose; a choice becomes the target and is validated,
  // and the button then reads "&Change".
  virtual void changeTarget();
  // The validator's verdict; a rejected path puts the start path back and
  // shows the validator's message in red. Next follows the verdict. A path
  // that TStpHeldFolder::programRefusal refuses (another user could change
  // it or a folder above it, or make it first) is rejected whatever the
  // validator says, the message naming the entry and its owner.
  virtual bool validateTarget(const QString& path);

signals:
  void newTarget(const QString& path);
  void changeBrowseButtonText(const QString& s);

private:
  TStpManager* manager_;
  QString browsePath_;
  QString target_;
  TStpBrowseValidator* validator_ = nullptr;
  std::unique_ptr<TStpBrowseValidator> ownValidator_;
  QLabel* heading_ = nullptr;
  QLabel* targetLabel_ = nullptr;
  QPushButton* button_ = nullptr;
  QLabel* message_ = nullptr;
};
