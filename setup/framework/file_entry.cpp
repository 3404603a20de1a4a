#include "setup/framework/file_entry.h"

#include "setup/framework/process.h"
#include "setup/framework/symbols.h"

#include <QFileInfo>

TZecFile::TZecFile(const QString& path, int order, bool enabled) : order_(order), enabled_(enabled)
{
  setPath(path);
}

TZecFile::TZecFile(const TZecFile& other)
    : path_(other.path_), order_(other.order_), comment_(other.comment_), enabled_(other.enabled_),
      flagB_(other.flagB_)
{
}

TZecFile& TZecFile::operator=(const TZecFile& other)
{
  path_ = other.path_;
  order_ = other.order_;
  comment_ = other.comment_;
  enabled_ = other.enabled_;
  return *this;
}

void TZecFile::setPath(const QString& path)
{
  path_ = path;
  const QString key = persistKey();
  const int disabled = zecSymbolInt(key + "_disable");
  if (comment_.isEmpty()) comment_ = zecSymbol(key + "_comment");
  if (disabled) enabled_ = false;
}

QString TZecFile::absPath() const
{
  return QFileInfo(path_).absoluteFilePath();
}

QString TZecFile::baseName() const
{
  return QFileInfo(path_).baseName();
}

QString TZecFile::extension() const
{
  return QFileInfo(path_).completeSuffix();
}

QString TZecFile::persistKey() const
{
  QString key = absPath();
  for (QChar& c : key)
    if (c == '\\' || c == '/' || c == '.' || c == ';' || c == ':') c = '_';
  return key;
}

void TZecFile::setComment(const QString& comment)
{
  comment_ = comment;
  zecSetSymbol(persistKey() + "_comment", comment, true);
}

void TZecFile::setEnabled(bool enabled)
{
  enabled_ = enabled;
  zecSetSymbolInt(persistKey() + "_disable", enabled ? 0 : 1, true);
}

TZecExecutable::TZecExecutable(const QString& path, const QString& processType)
    : TZecFile(path, 1000, true), processType_(processType)
{
}

TZecProcess* TZecExecutable::createProcess(QObject* parent)
{
  const QString type = processType_.isEmpty() ? baseName() : processType_;
  return zecProcessFactory(type)(absPath(), parent);
}

TZecFileList::TZecFileList(QObject* parent, const char* name) : QObject(parent)
{
  if (name) setObjectName(QString::fromLatin1(name));
}

TZecFileList::TZecFileList(bool sorted) : sorted_(sorted) {}

TZecFileList::~TZecFileList()
{
  clear();
}

int TZecFileList::compare(const TZecFile* a, const TZecFile* b)
{
  if (a == b) return 0;
  if (a->order() != b->order()) return a->order() - b->order();
  if (a->baseName() != b->baseName()) return a->baseName() > b->baseName() ? 1 : -1;
  return a->absPath() > b->absPath() ? 1 : -1;
}

bool TZecFileList::add(TZecFile* entry)
{
  const QString key = entry->absPath().toLower();
  if (byPath_.contains(key)) return false;
  byPath_.insert(key, entry);
  if (!sorted_) {
    append(entry);
    return true;
  }
  auto at = begin();
  while (at != end() && compare(*at, entry) <= 0) ++at;
  insert(at, entry);
  return true;
}

TZecFile* TZecFileList::create(const QString& path)
{
  auto* entry = new TZecFile(path, 1000, true);
  if (add(entry)) return entry;
  delete entry;
  return nullptr;
}

void TZecFileList::clear()
{
  if (autoDelete_) qDeleteAll(*this);
  QList<TZecFile*>::clear();
  byPath_.clear();
}

TZecExecutableList::TZecExecutableList(QObject* parent, const char* name) : TZecFileList(parent, name) {}

TZecFile* TZecExecutableList::create(const QString& path)
{
  auto* entry = new TZecExecutable(path);
  if (add(entry)) return entry;
  delete entry;
  return nullptr;
}
