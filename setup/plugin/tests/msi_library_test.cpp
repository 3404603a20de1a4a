/*
 * Checks the wrapper around msi.dll and the database reader built on it: where the library is
 * loaded from, what calls return without it, and how properties, summary values and error texts
 * are read. Most tests fill the fixture's FakeMsi, go through the shared library object and then
 * look at the resulting tables, the log or the fake's load requests. The library loads on the
 * first call that needs it, not on construction. Counts of open handles show that reading closes
 * what it opened.
 */
#include "platform/winapi/linux_system.h"
#include "setup/plugin/msi_database.h"
#include "setup/plugin/tests/msi_fixture.h"

#include <QDateTime>
#include <QDir>

#include <functional>

namespace {

using quillon::test::MsiTest;
using winapi::FakeMsi;
namespace msi = winapi::msi;

// A key into the fake's packages; no file is created under this path.
const std::u16string packagePath = u"C:\\pkg\\product.msi";

TEST_F(MsiTest, TheLibraryIsLoadedFromTheSystemDirectoryOnly)
{
  const QString expected = QStringLiteral("C:\\WINDOWS\\system32") + QDir::separator() + QStringLiteral("msi.dll");
  EXPECT_EQ(TStpMsiLibrary::defaultPath(), expected);
  // An empty path falls back to the default one. This object makes no call, and the single load
  // request expected at the end shows that it loads nothing.
  EXPECT_EQ(TStpMsiLibrary(QString()).path(), expected);

  // Planted copies in the program's and the working directory answer
  // differently; they must never be asked for.
  zecSetApplicationDirectory(path("program"));
  // Knows the product {P}, which the fixture's fake does not, so the answer to a query tells which
  // library was reached.
  FakeMsi planted;
  planted.products[u"{P}"] = {};
  planted.install(fakeSystem(), "msi.dll");
  planted.install(fakeSystem(), QDir(path("program")).filePath("msi.dll").toStdString());
  planted.install(fakeSystem(), QDir::current().filePath("msi.dll").toStdString());
  // Installed after the planted copies, so that the expected path is answered by the fixture's
  // fake.
  msi.install(fakeSystem(), expected.toStdString());

  TStpMsiLibrary* library = TStpMsiLibrary::shared();
  EXPECT_EQ(library->path(), expected);
  EXPECT_EQ(library->MsiQueryProductStateW(u"{P}"), msi::productUnknown);
  // The whole list is compared: a try with the bare name or another directory would show here even
  // if it had failed.
  EXPECT_EQ(fakeSystem().loadRequests, std::vector<std::string>{expected.toStdString()});
}

// The wrapper must stay callable without its library: a call then returns a fixed failure value
// and writes a log line with its own name.
TEST_F(MsiTest, WithoutMsiDllEveryCallLogsAndFails)
{
  // The real system: /usr/lib holds no msi.dll.
  winapi::LinuxSystem real;
  // Replaces the system for the whole process. It points to a local object, so it has to be put
  // back before this function returns.
  winapi::System* previous = winapi::setSystem(&real);
  TStpMsiLibrary library;
  msi::Handle h = 0;
  std::uint32_t n = 0, type = 0;
  int i = 0;
  msi::FileTime ft;
  char16_t buffer[4] = {};
  // Results are widened to long long so that result codes, handles, the state -1 and a pointer fit
  // one table.
  struct Call {
    const char* name;
    std::function<long long()> call;
    long long failure;
  };
  // Calls that return a result code give 1626. The others give a value of their own kind: 0 for a
  // record, a UI level or a previous handler, and -1 for a database or product state.
  const Call calls[] = {
      {"MsiGetSummaryInformationW", [&] { return library.MsiGetSummaryInformationW(1, nullptr, 0, &h); }, 1626},
      {"MsiSummaryInfoGetPropertyW",
       [&] { return library.MsiSummaryInfoGetPropertyW(1, 2, &type, &i, &ft, buffer, &n); }, 1626},
      {"MsiSummaryInfoPersist", [&] { return library.MsiSummaryInfoPersist(1); }, 1626},
      {"MsiOpenDatabaseW", [&] { return library.MsiOpenDatabaseW(u"x", nullptr, &h); }, 1626},
      {"MsiFormatRecordW", [&] { return library.MsiFormatRecordW(0, 1, buffer, &n); }, 1626},
      {"MsiDatabaseOpenViewW", [&] { return library.MsiDatabaseOpenViewW(1, u"q", &h); }, 1626},
      {"MsiViewExecute", [&] { return library.MsiViewExecute(1, 0); }, 1626},
      {"MsiViewFetch", [&] { return library.MsiViewFetch(1, &h); }, 1626},
      {"MsiViewClose", [&] { return library.MsiViewClose(1); }, 1626},
      {"MsiRecordGetStringW", [&] { return library.MsiRecordGetStringW(1, 1, buffer, &n); }, 1626},
      {"MsiRecordClearData", [&] { return library.MsiRecordClearData(1); }, 1626},
      {"MsiCloseHandle", [&] { return library.MsiCloseHandle(1); }, 1626},
      {"MsiCloseAllHandles", [&] { return library.MsiCloseAllHandles(); }, 1626},
      {"MsiOpenProductW", [&] { return library.MsiOpenProductW(u"{P}", &h); }, 1626},
      {"MsiGetProductPropertyW", [&] { return library.MsiGetProductPropertyW(1, u"p", buffer, &n); }, 1626},
      {"MsiEnableLogW", [&] { return library.MsiEnableLogW(0, u"f", 0); }, 1626},
      {"MsiInstallProductW", [&] { return library.MsiInstallProductW(u"p", u""); }, 1626},
      {"MsiApplyPatchW", [&] { return library.MsiApplyPatchW(u"p", nullptr, 0, u""); }, 1626},
      {"MsiGetLastErrorRecord", [&] { return library.MsiGetLastErrorRecord(); }, 0},
      {"MsiGetDatabaseState", [&] { return library.MsiGetDatabaseState(1); }, -1},
      {"MsiSetInternalUI", [&] { return library.MsiSetInternalUI(2, nullptr); }, 0},
      {"MsiQueryProductStateW", [&] { return library.MsiQueryProductStateW(u"{P}"); }, -1},
      {"MsiSetExternalUIW",
       [&] { return reinterpret_cast<long long>(library.MsiSetExternalUIW(nullptr, 0, nullptr)); }, 0},
  };
  // The log grows through the loop, but the searched line starts with the function's name, so an
  // earlier row cannot satisfy a later one.
  for (const Call& c : calls) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), c.failure);
    EXPECT_TRUE(logHas(QString::fromLatin1(c.name) + " is not available from " + library.path()));
  }
  EXPECT_FALSE(library.isLoaded());
  EXPECT_TRUE(logHas("could not load library " + library.path()));
  // The checks above are EXPECTs, which do not leave the function on failure, so this line is
  // still reached.
  winapi::setSystem(previous);
}

// One value of 1500 characters is skipped without ending the read: ProductName, listed after it,
// still arrives.
TEST_F(MsiTest, PropertyValuesThatDoNotFitAreLeftOut)
{
  msi.packages[packagePath].properties = {
      {u"ProductCode", u"{A}"}, {u"Long", std::u16string(1500, u'x')}, {u"ProductName", u"Studio"}};
  auto* database = new TStpMsiDatabase(TStpMsiLibrary::shared(), QString::fromStdU16String(packagePath));
  const TZecSymbolTable& properties = database->readProperties();
  EXPECT_EQ(properties.stringValue("ProductCode"), "{A}");
  EXPECT_EQ(properties.stringValue("ProductName"), "Studio");
  EXPECT_FALSE(properties.contains("Long"));
  // The database counts as open although the fake has no open handle left, so isOpen() does not
  // mean that a handle is held.
  EXPECT_TRUE(database->isOpen());
  EXPECT_EQ(msi.openHandles(), 0u);
  // The table read above is a reference obtained from the database, so the release comes last.
  database->release();
}

TEST_F(MsiTest, AMissingPackageIsLoggedAndReadsNothing)
{
  auto* database = new TStpMsiDatabase(TStpMsiLibrary::shared(), "C:\\missing.msi");
  // A failed open still yields a usable table, an empty one, so callers need no null check.
  EXPECT_EQ(database->readProperties().count(), 0);
  EXPECT_FALSE(database->isOpen());
  EXPECT_TRUE(logHas("Could not open database with mode read-only C:\\missing.msi: "));
  database->release();
}

TEST_F(MsiTest, SummaryValuesAreStoredByTheirType)
{
  // A file time counts 100-nanosecond ticks from 1601, which is 11644473600 seconds before the
  // Unix epoch. The 1234 extra ticks are about 0.12 milliseconds and must vanish from the stored
  // text, which ends at the second: 20130105090807.
  const qint64 unixSeconds = QDateTime(QDate(2013, 1, 5), QTime(9, 8, 7), Qt::UTC).toSecsSinceEpoch();
  const std::uint64_t fileTime = (static_cast<std::uint64_t>(unixSeconds) + 11644473600ULL) * 10000000ULL + 1234;
  auto& package = msi.packages[packagePath];
  package.summary = {
      {1, msi::typeInt16, 1252, 0, {}},
      {2, msi::typeString, 0, 0, u"Installation Database"},
      {9, msi::typeString, 0, 0, u"{PKG}"},
      {12, msi::typeFileTime, 0, fileTime, {}},
      {14, msi::typeString, 0, 0, u"not a number"},  // an unexpected type
      {18, msi::typeString, 0, 0, std::u16string(1500, u'y')},
      {19, msi::typeInt32, 2, 0, {}},
  };
  TStpMsiDatabase database(TStpMsiLibrary::shared(), QString::fromStdU16String(packagePath));
  const TZecSymbolTable& summary = database.summaryInformation(0)->readProperties();
  EXPECT_EQ(summary.intValue("Codepage"), 1252);
  EXPECT_EQ(summary.stringValue("Title"), "Installation Database");
  EXPECT_EQ(summary.stringValue("RevNumber"), "{PKG}");
  // Entry 9 is stored under two names, RevNumber and PackageCode.
  EXPECT_EQ(summary.stringValue("PackageCode"), "{PKG}");
  EXPECT_EQ(summary.stringValue("Create_Dtm"), "20130105090807");
  EXPECT_FALSE(summary.contains("LastPrinted"));  // absent: empty type
  EXPECT_FALSE(summary.contains("PageCount"));
  EXPECT_FALSE(summary.contains("MinVersion"));
  EXPECT_FALSE(summary.contains("AppName"));  // too long: reading stops there
  // Entry 19 is a proper number but follows the overlong entry 18, so it is not read. Package
  // properties differ: there, reading goes on past a value that is too long.
  EXPECT_FALSE(summary.contains("Security"));
  EXPECT_EQ(msi.openHandles(), 0u);
}

TEST_F(MsiTest, AClosedLibraryIsLoadedAgainByTheNextCall)
{
  msi.packages[packagePath].properties = {{u"ProductCode", u"{A}"}};
  TStpMsiLibrary* library = TStpMsiLibrary::shared();
  auto* database = new TStpMsiDatabase(library, QString::fromStdU16String(packagePath));
  // The answer is unknown because {A} is a package here and not an installed product; the call
  // serves to load the library.
  EXPECT_EQ(library->MsiQueryProductStateW(u"{A}"), msi::productUnknown);
  EXPECT_TRUE(library->isLoaded());
  library->close();
  EXPECT_FALSE(library->isLoaded());
  // The database was created before the close and keeps working, because its calls go through the
  // library object, which loads again on demand.
  EXPECT_EQ(database->readProperties().stringValue("ProductCode"), "{A}");
  EXPECT_TRUE(library->isLoaded());
  // One request for the first call and one for the reload; the reads after it add none.
  EXPECT_EQ(fakeSystem().loadRequests.size(), 2u);
  database->release();
}

// Code 0 takes the text of the installer's last error record, 1603 the system's message, and 999,
// which has neither, a text made from the number.
TEST_F(MsiTest, ErrorTextsComeFromTheRecordTheSystemOrTheCode)
{
  msi.lastError = u"Error 2203: database unreadable";
  fakeSystem().systemMessages[1603] = "Fatal error during installation.";
  TStpMsiLibrary* library = TStpMsiLibrary::shared();
  EXPECT_EQ(library->errorText(0), "Error 2203: database unreadable");
  EXPECT_EQ(library->errorText(1603), "Fatal error during installation.");
  EXPECT_EQ(library->errorText(999), "Unknown error : 999");
  // The record fetched for the first text must have been closed again.
  EXPECT_EQ(msi.openHandles(), 0u);
}

}  // namespace
