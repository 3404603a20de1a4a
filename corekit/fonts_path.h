#pragma once
// voSupport::getFontsPath: the system's fonts folder, as the operating
// system reports it for the current user; an empty file name when it reports
// none (not an error).

#include "platform/basekit/filename.h"

namespace voSupport {

zeOS::Filename getFontsPath();

}  // namespace voSupport
