/*
 * Keeps the version numbers in one place, to be returned singly or as one dotted string, along
 * with the product name.
 */
#include "corekit/version.h"

namespace voSupport {

namespace {

constexpr int versionMajor = 0;
constexpr int versionMinor = 5;
constexpr int versionRevision = 0;

}  // namespace

const zeString::CString& getProductName()
{
  // Built on the first call and then shared, so the returned reference stays valid between calls.
  static const zeString::CString productName("Project Quillon");
  return productName;
}

int getVersionMajor()
{
  return versionMajor;
}

int getVersionMinor()
{
  return versionMinor;
}

int getVersionRevision()
{
  return versionRevision;
}

zeString::CString getVersionString()
{
  zeString::CString text;
  text.format("%d.%d.%d", versionMajor, versionMinor, versionRevision);
  return text;
}

}  // namespace voSupport
