#pragma once
// TStpAgreementPage: shows the licence agreement and lets the user accept
// or reject it. The text comes from a file, maybe unpacked from the payload
// first: one file per language chosen by the locale, or a country index
// listing one file per country with a country chooser on the page. The
// choices stay disabled until the text was scrolled to its end, unless the
// setup file says otherwise. Without a setup file yet, the page records
// which part of the extraction directory existed ("tmp_path_exist") and
// reads the setup file from the payload. Agreement files and the index are
// outside data (any content is safe). Interface thread only.

#include "setup/framework/plugin_page.h"
#include "setup/plugin/country_index.h"

#include <QMap>
#include <QString>

#include <memory>

class QButtonGroup;
class QComboBox;
class QRadioButton;
class QTextBrowser;
class TStpManager;
class TZecXmlNode;

class TStpAgreementPage : public TZecPluginPage {
  Q_OBJECT
public:
  // The page "StpAgreementPage" of `action` (not null), without requests of
  // its own; the manager is the plug-in's "SetupManager".
  explicit TStpAgreementPage(TZecPluginAction* action);
  ~TStpAgreementPage() override;

  QString image() const override;
  // The text shown (or why none could be loaded).
  QString text() const { return text_; }
  bool countryMode() const { return countryMode_; }
  const QMap<QString, SStpCountry>& countries() const { return countries_; }
  // The country preselected: by the user's LCID, else "Other Countries".
  SStpCountry defaultCountry() const;
  QTextBrowser* textView() const { return view_; }
  QComboBox* countryBox() const { return countryBox_; }
  QRadioButton* acceptButton() const { return accept_; }
  QRadioButton* rejectButton() const { return reject_; }

  // The agreement `path` ({locale} = `locale`) below `directory`; false,
  // with an error text, when it cannot be read.
  bool loadAgreement(const QString& locale, const QString& path, const QString& directory);
  // The country index `path` below `directory`; whether it lists any country.
  bool readCountryIndex(const QString& path, const QString& directory);
  // The agreement of the chosen (first: the default) country in `group`
  // below `directory`, its ".rtf" read as ".htm"; false when there is none.
  bool loadCountryAgreement(const QString& group, const QString& directory);

public slots:
  // Whether there is an agreement to show; see the class comment.
  bool prepare() override;
  bool build(TZecFrame* pParent) override;
  // Next only when accepted (and scrolled when required); Back only when the
  // setup file has <payload>. True.
  bool showing() override;
  bool shown() override;
  bool hiding() override;
  void decision(int id);
  // The text view moved to `y`: at the end, the choices are enabled.
  void textMoving(int x, int y);
  void countryChanged(const QString& s);

private:
  TZecXmlNode* loadPayloadSetup(const QString& dir);
  bool mayGoOn() const;

  TStpManager* manager_;
  QString text_;
  QString textContext_;
  QString acceptText_, rejectText_;
  bool scrollRequired_ = true;
  bool scrolledToEnd_ = false;
  QMap<QString, SStpCountry> countries_;
  bool countryMode_ = false;
  bool firstCountryLoad_ = true;
  QString baseDir_;
  TZecXmlNode* setupNode_ = nullptr;
  std::unique_ptr<TZecXmlNode> ownSetup_;  // read from the payload
  QComboBox* countryBox_ = nullptr;
  QTextBrowser* view_ = nullptr;
  QButtonGroup* choices_ = nullptr;
  QRadioButton* accept_ = nullptr;
  QRadioButton* reject_ = nullptr;
};
