#pragma once
// {name} references in texts and command lines, replaced by symbols and
// configuration values.
//
// Inserted values are searched again, so a value may hold references of its
// own; a text takes at most maxSubstitutions replacements and grows by at most
// maxSubstitutedGrowth characters: past either limit (a value that refers to
// itself, directly or through others) the error is logged and the remaining
// references stay as written. Values come from the command line, settings and
// setup files: any content is safe. Interface thread only.

#include <QRegularExpression>
#include <QString>

#include <functional>

class TZecPluginBase;
class TZecXmlNode;

inline constexpr int maxSubstitutions = 1000;
inline constexpr qsizetype maxSubstitutedGrowth = qsizetype(1) << 20;

// The loop every substitution shares: each match of `reference` is replaced
// by `valueOf` its first group unless that is null (then it stays); the search
// goes on at the replacement, so inserted references are replaced too, within
// the limits above.
QString zecReplaceReferences(QString text, const QRegularExpression& reference,
                             const std::function<QString(const QString&)>& valueOf);

// The value of symbol `name` seen from `scope` (may be null): without a scope
// the global symbol (or setting); with one, the scope's symbol, then while
// `walkParents` and nothing was found, each parent that is a TZecPluginBase,
// then the global symbol. A null text when nothing is found; an empty one
// only when the last place consulted holds an empty value.
QString zecLookupSymbol(const QString& name, const TZecPluginBase* scope, bool walkParents);

// Replaces each "{name}" (letters, '-', '_') by zecLookupSymbol. A reference
// whose lookup is null stays; one defined as empty disappears.
QString zecSubstitute(const QString& text, const TZecPluginBase* scope, bool walkParents);

// Replaces each "{path}" (letters, '-', '_', '=', '.', parentheses) by
// zecConfigLookup in `node` (with walkUp = walkParents), or when that is
// empty and `scope` is given, by zecLookupSymbol. With neither a node (null or
// the null node) nor a scope the text is returned unchanged.
QString zecSubstituteConfig(const QString& text, const TZecXmlNode* node, const TZecPluginBase* scope,
                            bool walkParents);

// The node's localized text at `path` for zecLocale(), else its attribute
// `path`, else (with walkUp) the same in its ancestors. Logs the search and
// the value. `node` must not be null.
QString zecConfigLookup(const QString& path, const TZecXmlNode* node, bool walkUp);

// The text of the node at `path` below `node`, substituted with its parent as
// node and `scope`, walking parents; a null text when nothing is found.
QString zecConfigText(const QString& path, const TZecXmlNode* node, const TZecPluginBase* scope);

// Flag 2 removes every whitespace character; else flag 1 trims and reduces
// inner whitespace runs to one space; else the text is returned unchanged.
QString zecNormalizeText(const QString& text, int flags);
