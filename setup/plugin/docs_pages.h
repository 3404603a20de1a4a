#pragma once
// The pages of the documentation copy: TStpSorvikDocsIntroPage welcomes the
// user (with the setup file's <documentation_url>), and
// TStpGetDestinationPage proposes the documented product's own "Help"
// directory (else the home directory's), lets the user change it, and lets
// Next go on only with a writable directory on a volume with the expected
// free space; the choice becomes the install task's persisted symbol
// "destination_path". Interface thread only.

#include "setup/framework/plugin_page.h"
#include "setup/plugin/held_folder.h"

#include <QDir>
#include <QString>

class QLabel;
class QPushButton;
class TStpManager;

class TStpGetDestinationPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpGetDestinationPage" of `action` (not null), requesting
  // StpListPage; the manager is the plug-in's "SetupManager" (may be
  // missing).
  explicit TStpGetDestinationPage(TZecPluginAction* action);
  ~TStpGetDestinationPage() override;

  QString title() const override;
  QString image() const override;
  // The destination's absolute path, native separators.
  QString destination() const;
  // The message shown under the destination; null before build.
  QLabel* messageLabel() const { return message_; }

  // The product's "Help" directory from its registry entry; a null text
  // when the entry or its value cannot be read.
  virtual QString defaultDestination() const;
  // "Help" below the home directory.
  virtual QString fallbackDestination() const;
  // defaultDestination() when it is a writable directory (a missing one is
  // made and removed again to find out, only where TStpHeldFolder::refusal
  // passes it), else the fallback (the rejected value written to the debug
  // output).
  virtual QString initialDestination() const;
  // Whether the volume of `d` has `required` MB free; `free` gets its MB.
  virtual bool hasEnoughSpace(const QString& d, unsigned required, unsigned& free) const;
  // The destination accepted with Next, checked from / down and held open
  // (its deepest existing folder while it is missing): the copy goes into
  // this folder, whatever becomes of its path.
  TStpHeldFolder* heldDestination() { return &held_; }

public slots:
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  bool showing() override;
  bool hiding() override;
  // Holds the destination (heldDestination()); one that fails the
  // trusted-path rule by now is refused on standard error and not held.
  void commit() override;
  virtual void setDestination(const QString& d);
  // Asks for an existing directory (through the dialog hooks).
  virtual void changeDestination();
  // Shows why `d` cannot be used (or that it is not empty), enables Next
  // only when it can; a rejected `d` gives way to initialDestination(). A
  // folder that someone other than root and the running user could change,
  // it or one above it, is rejected, the message naming it and its owner.
  virtual bool validateDestination(const QString& d);

signals:
  void newDestination(const QString& d);

private:
  TZecFrame* frame_ = nullptr;
  QLabel* head_ = nullptr;
  QLabel* message_ = nullptr;
  QPushButton* change_ = nullptr;
  QDir destination_;
  TStpManager* manager_;
  TStpHeldFolder held_;
};

class TStpSorvikDocsIntroPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpSorvikDocsIntroPage" of `action` (not null), requesting
  // StpGetDestinationPage.
  explicit TStpSorvikDocsIntroPage(TZecPluginAction* action);
  ~TStpSorvikDocsIntroPage() override;

  QString title() const override;
  QString image() const override;
  QLabel* headLabel() const { return head_; }

public slots:
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  bool shown() override;
  bool hiding() override;

private:
  QLabel* head_ = nullptr;
  TStpManager* manager_;
};
