#pragma once
// A list of texts kept in one symbol or setting: elements joined with ':',
// each ':', '!', '{' and '}' inside an element written as "!{<code>}".

#include <QString>
#include <QStringList>

// Escapes every element and joins them with ':'. Empty elements come back
// lost after zecUnescapeList.
QString zecEscapeList(const QStringList& list);

// Splits at ':' (empty parts dropped) and replaces each "!{<decimal>}" by the
// character of that code. A code that is no character (past U+10FFFF, a
// surrogate, too many digits) stays as written and is logged. Any text is
// safe; linear in its length.
QStringList zecUnescapeList(const QString& text);
