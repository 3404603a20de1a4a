#pragma once
// The product name and the data version that every document header carries.
// The version string is "major.minor.revision" ("0.5.0").

#include "platform/basekit/cstring.h"

namespace voSupport {

const zeString::CString& getProductName();
int getVersionMajor();
int getVersionMinor();
int getVersionRevision();
zeString::CString getVersionString();

}  // namespace voSupport
