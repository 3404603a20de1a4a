#pragma once
// TZecMessageFactory: turns a message text or a configuration path into the
// text a page or handler shows: translated in a context, {references}
// substituted from a configuration node and an owner's symbols, normalised.
// A null context argument stands for the factory's own context; an empty one
// switches translation off. Copyable by value. Interface thread only.

#include <QObject>
#include <QString>

class TZecPluginBase;
class TZecXmlNode;

class TZecMessageFactory : public QObject {
  Q_OBJECT
public:
  // `owner` and `node` may be null; neither is owned and both must outlive
  // the factory's use. `flags` as for zecNormalizeText; `parentLookup` walks
  // the owner's parents for symbols.
  TZecMessageFactory(TZecPluginBase* owner = nullptr, TZecXmlNode* node = nullptr,
                     const QString& context = QString(), int flags = 0, bool parentLookup = true);
  // Copies the five members; the copy has no toolkit parent.
  TZecMessageFactory(const TZecMessageFactory& other);
  TZecMessageFactory& operator=(const TZecMessageFactory& other);
  ~TZecMessageFactory() override;

  // The configuration node, the owner, the translation context and the
  // normalisation flags.
  void setNode(TZecXmlNode* node) { node_ = node; }
  TZecXmlNode* node() const { return node_; }
  void setOwner(TZecPluginBase* owner) { owner_ = owner; }
  TZecPluginBase* owner() const { return owner_; }
  void setContext(const QString& context) { context_ = context; }
  QString context() const { return context_; }
  void setFlags(int flags) { flags_ = flags; }
  int flags() const { return flags_; }

public slots:
  // message() of localizedText(path) in the factory's own context.
  virtual QString messageAt(const QString& path);
  // The node's localized text at `path` for zecLocale(); a null text without
  // a node or when the path finds nothing.
  virtual QString localizedText(const QString& path);
  // Logs "MESSAGE: <text>", translates `text` in `context` (null: the
  // factory's own; empty: no translation), substitutes configuration paths
  // and symbols (zecSubstituteConfig) and normalises.
  virtual QString message(const QString& text, const QString& context = QString());
  // message() with translation switched off.
  virtual QString plainMessage(const QString& text);

private:
  TZecPluginBase* owner_;
  TZecXmlNode* node_;
  QString context_;
  int flags_;
  bool parentLookup_;
};
