/*
 * Finds and decodes images from a process-wide map of encoded bytes, from hexadecimal text inside
 * the name itself, or from the payload of the running program. Decoding happens anew on each
 * request, and a failure ends in a null pixmap and log lines. Branded loading puts the branding
 * tag before the name and falls back to the plain name. The tag comes from symbols, then the
 * program directory, then the names beside it, and is kept in one cached string shared by finding
 * and forgetting it.
 */
#include "setup/framework/images.h"

#include "setup/framework/log.h"
#include "setup/framework/symbols.h"
#include "setup/framework/system_helpers.h"
#include "setup/framework/tpayload.h"
#include "setup/framework/tstr.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

namespace {

QMap<QString, QByteArray>& collection()
{
  // Built on first use, so a registration made while other statics are still being initialised
  // already finds a constructed map.
  static QMap<QString, QByteArray> images;
  return images;
}

// Branding rows: a tag, a colon and a regular expression. The path table
// matches the program directory, the peers table the files beside it.
const char* const pathTable[] = {
    "studio:/studio[^/]*$", "pro:/pro[^/]*$",       "home:/home[^/]*$",
    "edu:/edu[^/]*$",       "lab:/lab[^/]*$",       "trial:/trial[^/]*$",
    "oem:/oem[^/]*$",       "demo:/demo[^/]*$",     "beta:/beta[^/]*$",
};
// These rows have no anchors: they are searched for anywhere in the joined names, while a path row
// has to match the last folder, as "/opt/pro-2" does for "pro" and "/opt/pro/bin" does not.
const char* const peersTable[] = {
    "studio:studio\\.ini|studio\\.lic",
    "pro:pro\\.ini|pro\\.lic",
};

// The cached tag; null until the first call reads the symbol "brand".
QString& cachedTag()
{
  static QString tag;
  return tag;
}

QByteArray hexBytes(const QString& text)
{
  QByteArray bytes;
  QString digits = text;
  digits.remove(QRegularExpression(QStringLiteral("\\s")));
  bytes.reserve(digits.size() / 2);
  // Takes the low four bits and adds 9 for letters, whose codes have bit 0x40 set: 'A' (0x41) and
  // 'a' (0x61) both give 1 + 9 = 10, '7' (0x37) gives 7. No character is rejected here; text that
  // is not hexadecimal is left for the PNG decoding to refuse.
  const auto value = [](QChar c) { return (c.unicode() & 0x0F) + ((c.unicode() & 0x40) ? 9 : 0); };
  for (qsizetype i = 0; i + 1 < digits.size(); i += 2)
    bytes.append(static_cast<char>((value(digits[i]) << 4 | value(digits[i + 1])) & 0xFF));
  return bytes;
}

// Tries the rows in table order and stops at the first match, so the order decides when several
// fit. `expression` is written only on a match; without one the result is a null text.
QString matchRow(const char* const* rows, std::size_t count, const QString& text, QString* expression)
{
  for (std::size_t i = 0; i < count; ++i) {
    const QString row = QString::fromLatin1(rows[i]);
    // The row is cut at its first colon, so an expression may hold colons of its own:
    // "pro:/pro[^/]*$" gives the tag "pro" and the expression "/pro[^/]*$".
    const qsizetype colon = row.indexOf(':');
    const QString pattern = row.mid(colon + 1);
    if (QRegularExpression(pattern).match(text).hasMatch()) {
      *expression = pattern;
      return row.left(colon);
    }
  }
  return QString();
}

}  // namespace

void zecRegisterImage(const QString& name, const QByteArray& data)
{
  if (data.isEmpty()) collection().remove(name);
  else collection().insert(name, data);
}

QPixmap zecLoadPixmap(const QString& name)
{
  // A "PNG:" name carries the whole image as text, so only its first 64 characters go to the log.
  zecLog(QStringLiteral("zecLoadPixmap: %1").arg(name.left(64)));
  QPixmap image;
  if (name.startsWith(QLatin1String("PNG:"))) {
    zecLog(QStringLiteral("Loading PNG..."));
    if (image.loadFromData(hexBytes(name.mid(4)), "PNG")) {
      zecLog(QStringLiteral("Done loading PNG..."));
      return image;
    }
    zecLog(QStringLiteral("Failed loading PNG..."));
    // A "PNG:" name ends here even when decoding fails; it is never looked up in the collection.
    return QPixmap();
  }
  if (!name.isEmpty()) {
    const auto found = collection().constFind(name);
    // No format is given, so the reader is chosen from the data. An entry that is found but does
    // not decode is logged like a missing one.
    if (found != collection().constEnd() && image.loadFromData(found.value())) return image;
    zecLog(QStringLiteral("Could not find pixmap: %1").arg(name.left(64)));
  }
  return QPixmap();
}

QPixmap zecLoadBrandedPixmap(const QString& name)
{
  const QString tag = zecBrandingTag();
  if (tag.isEmpty() || name.startsWith(tag)) {
    zecLog(QStringLiteral("Pixmap name already branded: %1").arg(name));
    return zecLoadPixmap(name);
  }
  // With the tag "pro", "logo" is tried as "pro_logo" first. A "PNG:" name no longer begins with
  // "PNG:" once the tag is in front, so it misses here and is decoded by the plain call at the
  // end.
  const QPixmap branded = zecLoadPixmap(QStringLiteral("%1_%2").arg(tag, name));
  if (!branded.isNull()) {
    zecLog(QStringLiteral("Branded pixmap found: %1").arg(name));
    return branded;
  }
  zecLog(QStringLiteral("No branded pixmap found for: %1").arg(name));
  return zecLoadPixmap(name);
}

QPixmap zecLoadPayloadPixmap(const QString& name)
{
  zecLog(QStringLiteral("zecLoadPayloadPixmap: Loading image %1 from Payload...").arg(name));
  QString entry = name;
  // The entry is asked for without its ending. Just these two spellings are dropped; ".Png" would
  // stay part of the entry name.
  if (entry.endsWith(QLatin1String(".png")) || entry.endsWith(QLatin1String(".PNG"))) {
    zecLog(QStringLiteral("Removing .png ending from filename: %1").arg(entry));
    entry.chop(4);
  }
  TPayload payload(TStr("mTjUyzQ"));
  const QString program = zecCommandLineArg(0);
  if (program.isEmpty() || !payload.open(TStr(program))) {
    zecLog(QStringLiteral("Unable to load Payload from application: %1.").arg(program));
    return QPixmap();
  }
  zecLog(QStringLiteral("zecLoadPayloadPixmap: Attempting to load image %1").arg(entry));
  const TPayloadBuffer buffer = payload.readFile(TStr(entry));
  if (!buffer.valid()) zecLog(QStringLiteral("Temporary payload buffer is not valid! (%1)").arg(entry));
  zecLog(QStringLiteral("zecLoadPayloadPixmap: Buffer length = %1").arg(buffer.size()));
  QPixmap image;
  // An invalid buffer was logged above but did not return, so validity is tested again before its
  // data is read.
  if (buffer.valid() && image.loadFromData(buffer.data(), static_cast<uint>(buffer.size()))) {
    zecLog(QStringLiteral("zecLoadPayloadPixmap: Succeeded in loading image %1 from payload.").arg(entry));
    return image;
  }
  zecLog(QStringLiteral("zecLoadPayloadPixmap: Failed to load image %1 from payload.").arg(entry));
  return QPixmap();
}

QString zecBrandingTag()
{
  QString& tag = cachedTag();
  // Null means "not read yet" and empty means "nothing found", so after a failed search the symbol
  // is not read again, while the search below is repeated.
  if (tag.isNull()) tag = zecSymbol(QStringLiteral("brand"));
  if (!tag.isEmpty()) return tag;

  const QString dir = zecApplicationDirectory();
  // "/opt/pro" becomes "BrandingSuffix/!{BS}opt!{BS}pro", which leaves one '/' in the key. The key
  // keeps the directory's case; the lowered copy serves the matching only.
  const QString key = QStringLiteral("BrandingSuffix/%1").arg(QString(dir).replace('/', QStringLiteral("!{BS}")));
  const QString lowered = dir.toLower();
  QString found = zecSymbol(key);
  QString expression;
  if (!found.isEmpty()) {
    zecLog(QStringLiteral("reading persistent branding tag for key %1 = %2").arg(key, found));
  } else {
    found = matchRow(pathTable, std::size(pathTable), lowered, &expression);
    if (!found.isEmpty()) {
      zecLog(QStringLiteral("Determined branding tag from path: %1 = %2").arg(found, expression));
    } else {
      // Folders count as peers too. A file name cannot contain '/', so joining with it keeps
      // neighbouring names apart.
      const QString peers = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join('/').toLower();
      found = matchRow(peersTable, std::size(peersTable), peers, &expression);
      if (!found.isEmpty()) zecLog(QStringLiteral("Determined branding tag from peers: %1 = %2").arg(found, expression));
    }
  }
  if (!found.isEmpty()) {
    zecSetSymbol(key, found, true);
    zecSetSymbol(QStringLiteral("brand"), found, false);
  }
  // A null result is turned into an empty, non-null text, which marks the symbol as already read.
  tag = found.isNull() ? QStringLiteral("") : found;
  return tag;
}

void zecForgetBrandingTag()
{
  // It has to be null rather than empty, as only null makes zecBrandingTag read the symbol again.
  // The symbol itself keeps its value.
  cachedTag() = QString();
}
