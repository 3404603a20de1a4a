/*
 * Answers Windows Installer calls from tables that a test fills in. The exported functions get no
 * object argument, so those that need state reach it through the one serving FakeMsi, which must
 * be alive when they are called. Handles are numbers for small objects that hold a package path or
 * product code, and the tables are looked up again by that name. Property rows are read by opening
 * a database, then a view, then fetching a record for each row; installs and patches share one
 * replay of scripted messages.
 */
#include "platform/winapi/fake/fake_msi.h"

namespace winapi {

namespace {

// The instance behind the exported functions: the one constructed or installed last, or null once
// that one is destroyed.
FakeMsi* serving = nullptr;

// A null argument reads as empty text, so it can be used as a map key.
std::u16string text(const char16_t* s) { return s ? std::u16string(s) : std::u16string(); }

// The module's rule for string results: the length without terminator in
// *length; moreData when the room (terminator included) is too small.
msi::Result copyOut(const std::u16string& value, char16_t* buffer, std::uint32_t* length)
{
  if (!length) return 87;  // ERROR_INVALID_PARAMETER
  const std::uint32_t room = *length;
  *length = static_cast<std::uint32_t>(value.size());
  // "abc" needs room for 4: with 3 the caller gets moreData and *length 3, and has to add 1 for
  // the terminator before asking again. A null buffer gives moreData even for an empty value.
  if (!buffer || room <= value.size()) return msi::moreData;
  value.copy(buffer, value.size());
  buffer[value.size()] = u'\0';
  return msi::success;
}

using Kind = FakeMsi::Kind;

msi::Result getSummaryInformation(msi::Handle database, const char16_t*, std::uint32_t, msi::Handle* summary)
{
  FakeMsi* m = FakeMsi::current();
  auto* db = m->find(database, Kind::database);
  if (!db || !summary) return msi::invalidHandle;
  *summary = m->open(Kind::summary, db->name);
  return msi::success;
}

// An identifier without a value still succeeds, with *type left at typeEmpty; callers tell the two
// cases apart by the type, not by the result.
msi::Result summaryGetProperty(msi::Handle summary, std::uint32_t property, std::uint32_t* type, int* integer,
                               msi::FileTime* time, char16_t* buffer, std::uint32_t* length)
{
  FakeMsi* m = FakeMsi::current();
  auto* s = m->find(summary, Kind::summary);
  if (!s) return msi::invalidHandle;
  *type = msi::typeEmpty;
  for (const auto& value : m->packages[s->name].summary) {
    if (value.id != property) continue;
    *type = value.type;
    // Text is the one type that uses buffer and length; for the others both stay untouched.
    if (value.type == msi::typeString) return copyOut(value.text, buffer, length);
    if (integer) *integer = value.integer;
    // Low half first: 0x01DC000000000000 is split into 0 and 0x01DC0000.
    if (time) *time = {static_cast<std::uint32_t>(value.fileTime), static_cast<std::uint32_t>(value.fileTime >> 32)};
    return msi::success;
  }
  return msi::success;
}

msi::Result summaryPersist(msi::Handle) { return msi::success; }

msi::Result openDatabase(const char16_t* path, const char16_t*, msi::Handle* database)
{
  FakeMsi* m = FakeMsi::current();
  // The path must equal a key of packages exactly, letter case included; no file is opened.
  if (!database || !m->packages.count(text(path))) return msi::openFailed;
  *database = m->open(Kind::database, text(path));
  return msi::success;
}

// Accepts just the records made by getLastErrorRecord, whose text is in value; the first handle is
// ignored.
msi::Result formatRecord(msi::Handle, msi::Handle record, char16_t* buffer, std::uint32_t* length)
{
  auto* r = FakeMsi::current()->find(record, Kind::errorRecord);
  return r ? copyOut(r->value, buffer, length) : msi::invalidHandle;
}

msi::Result openView(msi::Handle database, const char16_t* query, msi::Handle* view)
{
  FakeMsi* m = FakeMsi::current();
  auto* db = m->find(database, Kind::database);
  if (!db || !view) return msi::invalidHandle;
  // The query is compared as a whole, so a difference in spacing or letter case is rejected too.
  if (text(query) != u"SELECT * FROM `Property`") return 1615;  // ERROR_BAD_QUERY_SYNTAX
  *view = m->open(Kind::view, db->name);
  return msi::success;
}

// Checks the handle and nothing more: the row position starts at 0 when the view is opened and is
// not rewound here.
msi::Result viewExecute(msi::Handle view, msi::Handle)
{
  return FakeMsi::current()->find(view, Kind::view) ? msi::success : msi::invalidHandle;
}

msi::Result viewFetch(msi::Handle view, msi::Handle* record)
{
  FakeMsi* m = FakeMsi::current();
  auto* v = m->find(view, Kind::view);
  if (!v || !record) return msi::invalidHandle;
  const auto& rows = m->packages[v->name].properties;
  // The position stays at the end, so further fetches give noMoreItems again.
  if (v->row >= rows.size()) return msi::noMoreItems;
  // The record gets a copy of the row, so clearing it leaves the package's table as it was.
  const auto& row = rows[v->row++];
  *record = m->open(Kind::record, v->name, row.first, row.second);
  return msi::success;
}

// The handle stays in handles_ and counts as open until closeHandle is called for it.
msi::Result viewClose(msi::Handle view)
{
  return FakeMsi::current()->find(view, Kind::view) ? msi::success : msi::invalidHandle;
}

msi::Result recordGetString(msi::Handle record, std::uint32_t field, char16_t* buffer, std::uint32_t* length)
{
  auto* r = FakeMsi::current()->find(record, Kind::record);
  if (!r) return msi::invalidHandle;
  // Field 1 is the property's name and field 2 its value; other fields read as empty text.
  return copyOut(field == 1 ? r->key : field == 2 ? r->value : std::u16string(), buffer, length);
}

msi::Result recordClearData(msi::Handle record)
{
  auto* r = FakeMsi::current()->find(record, Kind::record);
  if (!r) return msi::invalidHandle;
  r->key.clear();
  r->value.clear();
  return msi::success;
}

// Closes a handle of whichever kind; closing it a second time gives invalidHandle.
msi::Result closeHandle(msi::Handle handle)
{
  return FakeMsi::current()->handles_.erase(handle) ? msi::success : msi::invalidHandle;
}

// The result is the number of handles that were still open, not an error code.
msi::Result closeAllHandles()
{
  FakeMsi* m = FakeMsi::current();
  const auto count = static_cast<msi::Result>(m->handles_.size());
  m->handles_.clear();
  return count;
}

msi::Result openProduct(const char16_t* product, msi::Handle* handle)
{
  FakeMsi* m = FakeMsi::current();
  if (!handle || !m->products.count(text(product))) return msi::unknownProduct;
  *handle = m->open(Kind::product, text(product));
  return msi::success;
}

msi::Result getProductProperty(msi::Handle product, const char16_t* property, char16_t* buffer,
                               std::uint32_t* length)
{
  FakeMsi* m = FakeMsi::current();
  auto* p = m->find(product, Kind::product);
  if (!p) return msi::invalidHandle;
  const auto& properties = m->products[p->name].properties;
  auto found = properties.find(text(property));
  // A property the product lacks reads as empty text, not as an error.
  return copyOut(found == properties.end() ? std::u16string() : found->second, buffer, length);
}

msi::Result enableLog(std::uint32_t, const char16_t*, std::uint32_t) { return msi::success; }

msi::Result installProduct(const char16_t* package, const char16_t* commandLine)
{
  return FakeMsi::current()->replay(text(package), text(commandLine), false);
}

msi::Result applyPatch(const char16_t* patch, const char16_t*, int, const char16_t* commandLine)
{
  return FakeMsi::current()->replay(text(patch), text(commandLine), true);
}

// Each call opens a new record, which the caller has to close; 0 means there is no error text.
msi::Handle getLastErrorRecord()
{
  FakeMsi* m = FakeMsi::current();
  if (m->lastError.empty()) return 0;
  return m->open(Kind::errorRecord, {}, {}, m->lastError);
}

int getDatabaseState(msi::Handle database)
{
  return FakeMsi::current()->find(database, Kind::database) ? 0 : msi::databaseStateError;
}

// Returns the level it replaces, 5 on the first call, so that a caller can restore it.
int setInternalUI(int level, void**)
{
  FakeMsi* m = FakeMsi::current();
  m->internalUiLevels.push_back(level);
  const int previous = m->uiLevel_;
  m->uiLevel_ = level;
  return previous;
}

int queryProductState(const char16_t* product)
{
  FakeMsi* m = FakeMsi::current();
  auto found = m->products.find(text(product));
  return found == m->products.end() ? msi::productUnknown : found->second.state;
}

// Handler, filter and context are replaced together, but just the previous handler is returned.
msi::UiHandler setExternalUI(msi::UiHandler handler, std::uint32_t filter, void* context)
{
  FakeMsi* m = FakeMsi::current();
  m->externalFilters.push_back(filter);
  const msi::UiHandler previous = m->handler_;
  m->handler_ = handler;
  m->filter_ = filter;
  m->context_ = context;
  return previous;
}

// The signature is lost in the void*, so the caller must cast back to the function's exact type.
template <typename F>
void* entry(F function)
{
  return reinterpret_cast<void*>(function);
}

}  // namespace

FakeMsi::FakeMsi() { serving = this; }

FakeMsi::~FakeMsi()
{
  // Destroying an older instance must not disconnect a newer one that has taken over.
  if (serving == this) serving = nullptr;
}

FakeMsi* FakeMsi::current() { return serving; }

// Numbers count up from 100 and are not reused after closing, so a stale handle is not mistaken
// for a newer object.
msi::Handle FakeMsi::open(Kind kind, std::u16string name, std::u16string key, std::u16string value)
{
  const msi::Handle handle = nextHandle_++;
  Object object;
  object.kind = kind;
  object.name = std::move(name);
  object.key = std::move(key);
  object.value = std::move(value);
  handles_.emplace(handle, std::move(object));
  return handle;
}

// A handle of another kind counts as unknown. The pointer survives the opening of further handles,
// since std::map does not move its elements, but not the closing of its own.
FakeMsi::Object* FakeMsi::find(msi::Handle handle, Kind kind)
{
  auto found = handles_.find(handle);
  return found != handles_.end() && found->second.kind == kind ? &found->second : nullptr;
}

msi::Result FakeMsi::replay(const std::u16string& package, const std::u16string& commandLine, bool patch)
{
  // Recorded before the lookup, so that calls without a scripted install show up as well.
  installCalls.push_back({package, commandLine, patch});
  auto found = installs.find(package);
  if (found == installs.end()) return msi::success;
  for (const Message& message : found->second.messages) {
    // The top byte of the type selects the filter bit: type 0x03000000 needs bit 3, which is 0x8.
    // That byte must stay below 32 for the shift to be defined.
    if (!handler_ || !(filter_ & (1u << (message.type >> 24)))) continue;
    const int reply = handler_(context_, message.type, message.text.c_str());
    replies.push_back(reply);
    // The cancel reply is already in replies; the remaining messages and the scripted result are
    // dropped.
    if (reply == msi::replyCancel) return msi::userExit;
  }
  return found->second.result;
}

void FakeMsi::install(FakeSystem& system, const std::string& path)
{
  // Makes this instance serve again if another was constructed since.
  serving = this;
  // Replaces the whole export table if the path already has one.
  system.modules[path] = {
      {"MsiGetSummaryInformationW", entry(&getSummaryInformation)},
      {"MsiSummaryInfoGetPropertyW", entry(&summaryGetProperty)},
      {"MsiSummaryInfoPersist", entry(&summaryPersist)},
      {"MsiOpenDatabaseW", entry(&openDatabase)},
      {"MsiFormatRecordW", entry(&formatRecord)},
      {"MsiDatabaseOpenViewW", entry(&openView)},
      {"MsiViewExecute", entry(&viewExecute)},
      {"MsiViewFetch", entry(&viewFetch)},
      {"MsiViewClose", entry(&viewClose)},
      {"MsiRecordGetStringW", entry(&recordGetString)},
      {"MsiRecordClearData", entry(&recordClearData)},
      {"MsiCloseHandle", entry(&closeHandle)},
      {"MsiCloseAllHandles", entry(&closeAllHandles)},
      {"MsiOpenProductW", entry(&openProduct)},
      {"MsiGetProductPropertyW", entry(&getProductProperty)},
      {"MsiEnableLogW", entry(&enableLog)},
      {"MsiInstallProductW", entry(&installProduct)},
      {"MsiApplyPatchW", entry(&applyPatch)},
      {"MsiGetLastErrorRecord", entry(&getLastErrorRecord)},
      {"MsiGetDatabaseState", entry(&getDatabaseState)},
      {"MsiSetInternalUI", entry(&setInternalUI)},
      {"MsiQueryProductStateW", entry(&queryProductState)},
      {"MsiSetExternalUIW", entry(&setExternalUI)},
  };
}

}  // namespace winapi
