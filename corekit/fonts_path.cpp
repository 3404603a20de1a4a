#include "corekit/fonts_path.h"

#include "platform/winapi/winapi.h"

namespace voSupport {

zeOS::Filename getFontsPath()
{
  const std::string folder = winapi::fontsFolder();
  return zeOS::Filename(folder.c_str());
}

}  // namespace voSupport
