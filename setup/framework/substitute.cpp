#include "setup/framework/substitute.h"

#include "setup/framework/log.h"
#include "setup/framework/plugin_base.h"
#include "setup/framework/symbols.h"
#include "setup/framework/xml_node.h"

#include <QRegularExpression>

#include <functional>

QString zecReplaceReferences(QString text, const QRegularExpression& reference,
                          const std::function<QString(const QString&)>& valueOf)
{
  const qsizetype maxLength = text.size() + maxSubstitutedGrowth;
  qsizetype from = 0;
  int replacements = 0;
  for (QRegularExpressionMatch match = reference.match(text, from); match.hasMatch();
       match = reference.match(text, from)) {
    const QString value = valueOf(match.captured(1));
    if (value.isNull()) {
      from = match.capturedEnd(0);
      continue;
    }
    if (replacements == maxSubstitutions ||
        text.size() - match.capturedLength(0) + value.size() > maxLength) {
      zecLogError(QStringLiteral("substitution stopped at %1 after %2 replacements in %3 characters: "
                                 "a value refers to itself or grows too long")
                      .arg(match.captured(0), QString::number(replacements), QString::number(text.size())));
      break;
    }
    text.replace(match.capturedStart(0), match.capturedLength(0), value);
    from = match.capturedStart(0);
    ++replacements;
  }
  return text;
}

QString zecLookupSymbol(const QString& name, const TZecPluginBase* scope, bool walkParents)
{
  if (!scope) return zecSymbol(name);
  QString result = scope->symbol(name);
  for (const QObject* current = scope; walkParents && result.isEmpty();) {
    const auto* parent = qobject_cast<const TZecPluginBase*>(current->parent());
    if (!parent) break;
    result = parent->symbol(name);
    current = parent;
  }
  if (walkParents && result.isEmpty()) result = zecSymbol(name);
  return result;
}

QString zecSubstitute(const QString& text, const TZecPluginBase* scope, bool walkParents)
{
  static const QRegularExpression reference(QStringLiteral("\\{([-_a-zA-Z]+)\\}"));
  return zecReplaceReferences(text, reference,
                           [&](const QString& name) { return zecLookupSymbol(name, scope, walkParents); });
}

QString zecSubstituteConfig(const QString& text, const TZecXmlNode* node, const TZecPluginBase* scope,
                            bool walkParents)
{
  static const QRegularExpression reference(QStringLiteral("\\{([-_=.()a-zA-Z]+)\\}"));
  const bool haveNode = node && !node->isNull();
  if (!haveNode && !scope) return text;
  return zecReplaceReferences(text, reference, [&](const QString& path) {
    QString value;
    if (haveNode) value = zecConfigLookup(path, node, walkParents);
    if (value.isEmpty() && scope) value = zecLookupSymbol(path, scope, walkParents);
    return value;
  });
}

QString zecConfigLookup(const QString& path, const TZecXmlNode* node, bool walkUp)
{
  // Walks up iteratively; each level consulted logs its search and, once the
  // value is known, its result, as a nested search would.
  const QString locale = zecLocale();
  QString value;
  int levels = 0;
  for (const TZecXmlNode* current = node; current && !current->isNull(); current = current->parent()) {
    zecLog(QStringLiteral("looking for substitution: %1 (in locale %2)").arg(path, locale));
    ++levels;
    value = current->localizedText(path, locale);
    if (value.isEmpty()) value = current->attribute(path);
    if (!value.isEmpty() || !walkUp) break;
  }
  for (int i = 0; i < levels; ++i) zecLog(QStringLiteral(" --- Found: %1").arg(value));
  return value;
}

QString zecConfigText(const QString& path, const TZecXmlNode* node, const TZecPluginBase* scope)
{
  if (!node || node->isNull()) return QString();
  const TZecXmlNode* found = node->find(path);
  if (found->isNull()) return QString();
  return zecSubstituteConfig(found->text(), found->parent(), scope, true);
}

QString zecNormalizeText(const QString& text, int flags)
{
  if (flags & 2) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text)
      if (!c.isSpace()) result += c;
    return result;
  }
  if (flags & 1) return text.simplified();
  return text;
}
