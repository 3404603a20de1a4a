/*
 * Runs a text through fixed steps: translation if a context applies, substitution of references,
 * normalisation. The other message methods differ only in where the text comes from and which
 * context they pass on to message().
 */
#include "setup/framework/message_factory.h"

#include "setup/framework/log.h"
#include "setup/framework/substitute.h"
#include "setup/framework/symbols.h"
#include "setup/framework/xml_node.h"

#include <QCoreApplication>

TZecMessageFactory::TZecMessageFactory(TZecPluginBase* owner, TZecXmlNode* node, const QString& context, int flags,
                                       bool parentLookup)
    : owner_(owner), node_(node), context_(context), flags_(flags), parentLookup_(parentLookup)
{
}

// A QObject cannot be copied, so the base is built afresh: signal connections and the object name
// do not come along.
TZecMessageFactory::TZecMessageFactory(const TZecMessageFactory& other)
    : QObject(),
      owner_(other.owner_),
      node_(other.node_),
      context_(other.context_),
      flags_(other.flags_),
      parentLookup_(other.parentLookup_)
{
}

TZecMessageFactory& TZecMessageFactory::operator=(const TZecMessageFactory& other)
{
  // Only the members are taken over; this object's own parent and connections stay.
  owner_ = other.owner_;
  node_ = other.node_;
  context_ = other.context_;
  flags_ = other.flags_;
  parentLookup_ = other.parentLookup_;
  return *this;
}

TZecMessageFactory::~TZecMessageFactory() = default;

// The null context selects the factory's own. Both calls are virtual, so a subclass that overrides
// either one changes this result too.
QString TZecMessageFactory::messageAt(const QString& path) { return message(localizedText(path), QString()); }

QString TZecMessageFactory::localizedText(const QString& path)
{
  if (!node_) return QString();
  return node_->localizedText(path, zecLocale());
}

QString TZecMessageFactory::message(const QString& text, const QString& context)
{
  zecLog(QStringLiteral("MESSAGE: %1").arg(text));
  // Null and empty differ here: null means "the factory's context", empty
  // means "do not translate".
  const QString effectiveContext = context.isNull() ? context_ : context;
  QString result = text;
  // Translation comes before substitution, because the catalogue is searched by the source text
  // with its {references} still in place; filled-in values would match no entry. Without a
  // translation the source text comes back.
  if (!effectiveContext.isEmpty())
    result = QCoreApplication::translate(effectiveContext.toUtf8().constData(), text.toUtf8().constData());
  result = zecSubstituteConfig(result, node_, owner_, parentLookup_);
  return zecNormalizeText(result, flags_);
}

QString TZecMessageFactory::plainMessage(const QString& text)
{
  return message(text, QStringLiteral(""));  // empty, not null: no translation
}
