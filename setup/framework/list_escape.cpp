/*
 * Packs a list of texts into one text and unpacks it again. Packing leaves no bare ':' inside an
 * element, so unpacking can split first and decode each part by itself. Decoding alternates
 * between finding the next well-formed escape and replacing it, and counts those that name no
 * character, so that one log line covers the whole list.
 */
#include "setup/framework/list_escape.h"

#include "setup/framework/log.h"

namespace {

constexpr char32_t lastCodePoint = 0x10FFFF;

bool isCharacter(char32_t code) { return code <= lastCodePoint && (code < 0xD800 || code > 0xDFFF); }

// One "!{digits}" found at `start`: its end and the code it names (past
// lastCodePoint when the digits name none).
struct Escape {
  // A start of -1 means that no escape was found and ends the loop in unescapePart.
  qsizetype start = -1;
  qsizetype end = -1;
  char32_t code = 0;
};

Escape findEscape(const QString& text, qsizetype from)
{
  const qsizetype size = text.size();
  for (qsizetype start = text.indexOf(QLatin1String("!{"), from); start >= 0;
       start = text.indexOf(QLatin1String("!{"), start + 1)) {
    qsizetype at = start + 2;
    char32_t code = 0;
    while (at < size && text[at] >= QLatin1Char('0') && text[at] <= QLatin1Char('9')) {
      // Stops growing once past the last code point, so a long run of digits cannot overflow: the
      // largest value reached is 1114111 * 10 + 9. The remaining digits are still skipped to find
      // the end.
      if (code <= lastCodePoint) code = code * 10 + char32_t(text[at].unicode() - '0');
      ++at;
    }
    // At least one digit and the closing brace are needed; "!{}" and "!{12" are ordinary text, and
    // the search resumes one character further on.
    if (at > start + 2 && at < size && text[at] == QLatin1Char('}')) return {start, at + 1, code};
  }
  return {};
}

// Replaces the escapes of one part. The search goes on at the inserted
// character, which is written over the end of its escape in place, so the
// work stays linear.
QString unescapePart(QString work, int& leftAsWritten)
{
  QString result;
  // `done` is where the text not yet copied begins, `from` where the next search begins. They part
  // after an escape left as written, which is then copied along with the text around it.
  qsizetype done = 0;
  qsizetype from = 0;
  for (Escape escape = findEscape(work, from); escape.start >= 0; escape = findEscape(work, from)) {
    if (!isCharacter(escape.code)) {
      ++leftAsWritten;
      from = escape.end;
      continue;
    }
    char16_t units[2];
    const qsizetype length = QChar::requiresSurrogates(escape.code) ? 2 : 1;
    if (length == 2) {
      units[0] = QChar::highSurrogate(escape.code);
      units[1] = QChar::lowSurrogate(escape.code);
    } else {
      units[0] = char16_t(escape.code);
    }
    result += QStringView(work).mid(done, escape.start - done);
    // There is always room: an escape has at least four characters, and one needing two units has
    // at least eight. "!{33}{65}" writes '!' at index 4, which forms "!{65}" with the rest and
    // ends as "A".
    const qsizetype inserted = escape.end - length;
    for (qsizetype i = 0; i < length; ++i) work[inserted + i] = QChar(units[i]);
    done = from = inserted;
  }
  result += QStringView(work).mid(done);
  return result;
}

}  // namespace

QString zecEscapeList(const QStringList& list)
{
  QStringList escaped;
  escaped.reserve(list.size());
  for (const QString& element : list) {
    QString text;
    text.reserve(element.size());
    for (const QChar c : element) {
      // "a:b" becomes "a!{58}b". The three characters that build an escape are escaped too, so
      // text that merely looks like an escape survives the way back.
      if (c == QLatin1Char(':') || c == QLatin1Char('!') || c == QLatin1Char('{') || c == QLatin1Char('}'))
        text += QStringLiteral("!{%1}").arg(c.unicode());
      else
        text += c;
    }
    escaped.append(text);
  }
  return escaped.join(QLatin1Char(':'));
}

QStringList zecUnescapeList(const QString& text)
{
  QStringList list;
  int leftAsWritten = 0;
  for (const QString& part : text.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    list.append(unescapePart(part, leftAsWritten));
  if (leftAsWritten > 0)
    zecLogError(QStringLiteral("list: %1 escape(s) name no character and stay as written")
                    .arg(QString::number(leftAsWritten)));
  return list;
}
