#include "setup/framework/reg_key.h"

#include "platform/winapi/system.h"

#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <memory>
#include <vector>

namespace reg = winapi::reg;

namespace {

// The longest sub-key name read while deleting a tree.
constexpr int subKeyNameRoom = 1024;

}  // namespace

TRegKey::TRegKey(HKEY root, const QString& path, REGSAM access) : access_(access), root_(root), path_(path) {}

TRegKey::~TRegKey()
{
  close();
}

TRegKey& TRegKey::operator=(const TRegKey& other)
{
  if (this == &other) return *this;
  reset(other.root_);
  setPath(other.path_);
  access_ = other.access_;
  return *this;
}

bool TRegKey::expectOpen(int line) const
{
  if (isOpen()) return true;
  qWarning("ASSERT: \"%s\" in %s (%d)", "fhKey", "libraries/io/zecregkey", line);
  return false;
}

long TRegKey::readCounts()
{
  std::uint32_t subKeys = 0, values = 0, longestName = 0, longestData = 0;
  const long result =
      winapi::system().regQueryInfoKey(fhKey_, &subKeys, &values, &longestName, &longestData);
  if (result != reg::success) return result;
  subKeyCount_ = static_cast<int>(subKeys);
  valueCount_ = static_cast<int>(values);
  maxValueNameLength_ = static_cast<int>(longestName);
  maxValueDataLength_ = static_cast<int>(longestData);
  return result;
}

long TRegKey::open(bool force)
{
  if (isOpen()) {
    if (!force) return reg::success;
    close();
  }
  HKEY key = reg::noKey;
  const long result = winapi::system().regOpenKey(root_, path_.toStdU16String(), access_, &key);
  if (result != reg::success) return result;
  fhKey_ = key;
  if (valueCount_ == -1) readCounts();
  return result;
}

long TRegKey::create()
{
  if (isOpen()) return reg::success;
  HKEY key = reg::noKey;
  const long result = winapi::system().regCreateKey(root_, path_.toStdU16String(), reg::allAccess, &key);
  if (result != reg::success) return result;
  fhKey_ = key;
  if (valueCount_ == -1) readCounts();
  return result;
}

long TRegKey::close()
{
  if (!isOpen()) return reg::success;
  const long result = winapi::system().regCloseKey(fhKey_);
  fhKey_ = reg::noKey;
  return result;
}

HKEY TRegKey::handle()
{
  open(false);
  return fhKey_;
}

void TRegKey::reset(HKEY root)
{
  root_ = root;
  path_.clear();
  valueCount_ = -1;
  subKeyCount_ = -1;
}

void TRegKey::setPath(const QString& path)
{
  path_ = path;
  valueCount_ = -1;
}

long TRegKey::queryValue(const QString& name, QString& out, int maxChars)
{
  expectOpen(__LINE__);
  std::vector<char16_t> room(static_cast<std::size_t>(std::max(maxChars, 0)));
  auto size = static_cast<std::uint32_t>(room.size() * sizeof(char16_t));
  std::uint32_t type = reg::typeNone;
  const long result = winapi::system().regQueryValue(fhKey_, name.toStdU16String(), &type, room.data(), &size);
  if (result != reg::success) return result;
  const auto units = std::min<std::size_t>(size / sizeof(char16_t), room.size());
  const auto end = std::find(room.begin(), room.begin() + static_cast<std::ptrdiff_t>(units), u'\0');
  out = QString::fromUtf16(room.data(), end - room.begin());
  return result;
}

long TRegKey::queryDword(const QString& name, void* value)
{
  return queryData(name, value, 4);
}

long TRegKey::queryData(const QString& name, void* data, int size)
{
  expectOpen(__LINE__);
  auto room = static_cast<std::uint32_t>(std::max(size, 0));
  return winapi::system().regQueryValue(fhKey_, name.toStdU16String(), nullptr, data, &room);
}

void TRegKey::raiseMaxima(int nameLength, int dataLength)
{
  maxValueNameLength_ = std::max(maxValueNameLength_, nameLength);
  maxValueDataLength_ = std::max(maxValueDataLength_, dataLength);
}

long TRegKey::setData(const QString& name, std::uint32_t type, const void* data, int size, int nameLength)
{
  expectOpen(__LINE__);
  const long result = winapi::system().regSetValue(fhKey_, name.toStdU16String(), type, data,
                                                   static_cast<std::uint32_t>(std::max(size, 0)));
  if (result == reg::success) raiseMaxima(nameLength, size);
  return result;
}

long TRegKey::setValue(const QString& name, const QString& text)
{
  const int bytes = static_cast<int>((text.size() + 1) * sizeof(char16_t));
  return setData(name, reg::typeString, text.utf16(), bytes, static_cast<int>(name.size()));
}

long TRegKey::setBinary(const QString& name, const void* data, int size)
{
  return setData(name, reg::typeBinary, data, size, static_cast<int>(name.toLocal8Bit().size()));
}

long TRegKey::setDword(const QString& name, unsigned value)
{
  const std::uint32_t word = value;
  return setData(name, reg::typeDword, &word, 4, static_cast<int>(name.toLocal8Bit().size()));
}

long TRegKey::deleteValue(const QString& name)
{
  expectOpen(__LINE__);
  return winapi::system().regDeleteValue(fhKey_, name.toStdU16String());
}

long TRegKey::deleteValues()
{
  expectOpen(__LINE__);
  long result = reg::success;
  for (;;) {
    std::u16string first;
    result = winapi::system().regEnumValue(fhKey_, 0, &first, 16384, nullptr);
    if (result != reg::success) break;
    result = winapi::system().regDeleteValue(fhKey_, first);
    if (result != reg::success) break;
  }
  return result == reg::noMoreItems ? reg::success : result;
}

int TRegKey::valueCount() const
{
  expectOpen(__LINE__);
  return valueCount_;
}

int TRegKey::subKeyCount() const
{
  expectOpen(__LINE__);
  return subKeyCount_;
}

long TRegKey::enumValue(int index, QString& name, unsigned* type, int maxChars)
{
  expectOpen(__LINE__);
  std::u16string found;
  std::uint32_t foundType = 0;
  const long result = winapi::system().regEnumValue(fhKey_, static_cast<std::uint32_t>(std::max(index, 0)), &found,
                                                    static_cast<std::uint32_t>(std::max(maxChars, 0)), &foundType);
  if (result != reg::success) return result;
  name = QString::fromStdU16String(found);
  if (type) *type = foundType;
  return result;
}

long TRegKey::enumKey(int index, QString& name, int maxChars)
{
  expectOpen(__LINE__);
  std::u16string found;
  const long result = winapi::system().regEnumKey(fhKey_, static_cast<std::uint32_t>(std::max(index, 0)), &found,
                                                  static_cast<std::uint32_t>(std::max(maxChars, 0)));
  if (result == reg::success) name = QString::fromStdU16String(found);
  return result;
}

long TRegKey::attach(HKEY root, HKEY handle, const QString& path)
{
  close();
  root_ = root;
  path_ = path;
  fhKey_ = handle;
  return readCounts();
}

long TRegKey::subKey(const QString& name, bool create, TRegKey& out)
{
  expectOpen(__LINE__);
  HKEY key = reg::noKey;
  winapi::System& system = winapi::system();
  const long result = create ? system.regCreateKey(fhKey_, name.toStdU16String(), reg::allAccess, &key)
                             : system.regOpenKey(fhKey_, name.toStdU16String(), access_, &key);
  if (result != reg::success) return result;
  out.access_ = access_;
  out.attach(fhKey_, key, name);
  return result;
}

long TRegKey::openSubKey(const QString& name, TRegKey& out)
{
  return subKey(name, false, out);
}

long TRegKey::createSubKey(const QString& name, TRegKey& out)
{
  return subKey(name, true, out);
}

long TRegKey::createPath(const QString& path, TRegKey& out)
{
  expectOpen(__LINE__);
  long result = reg::success;
  // Each component is made below the one before; those keys stay open until
  // the end, since each is the root of the next.
  std::vector<std::unique_ptr<TRegKey>> made;
  TRegKey* parent = this;
  if (!path.isEmpty()) {
    for (const QString& component : path.split(QLatin1Char('\\'))) {
      made.push_back(std::make_unique<TRegKey>());
      result = parent->createSubKey(component, *made.back());
      if (result != reg::success) break;
      parent = made.back().get();
    }
  }
  out.close();
  return result;
}

long TRegKey::deleteKey()
{
  if (path_.isEmpty() && reg::isPredefinedRoot(root_)) return reg::success;
  expectOpen(__LINE__);
  for (int i = 0; i < subKeyCount_; ++i) {
    QString name;
    enumKey(0, name, subKeyNameRoom);
    TRegKey sub;
    if (!name.isEmpty() && openSubKey(name, sub) == reg::success) sub.deleteKey();
  }
  close();
  return winapi::system().regDeleteKey(root_, path_.toStdU16String());
}

bool TRegKey::deleteSubKey(const QString& name)
{
  if (name.isEmpty()) return false;
  TRegKey sub;
  createSubKey(name, sub);
  sub.deleteKey();
  return true;
}
