#include "corekit/environment.h"

#include <cstdlib>

namespace voSupport {

namespace {

constexpr const char* variableNames[numEnvVarCodes] = {
    "VO_DEBUG",
    "VO_PLATFORM",
    "VO_MULTITOUCH",
    "VO_WANT_QT_TOOLBAR",
    "VO_PACKETFILE_DEBUG",
    "VO_NO_LOGO",
    "VO_DONT_START_MAXIMIZED",
    "VO_PERF_NUM_MESHES",
    "VO_DEFAULT_TOOL",
    "VO_MOUSE_CAMERA_TRANSITION",
    "VO_UNDO_LIMIT",
    "VO_UNDO_MEMORY_LIMIT",
    "VO_THUMBNAIL_WANT_XRAY",
};

}  // namespace

const char* env(EnvVarCode code)
{
  const int i = int(code);
  if (i < 0 || i >= numEnvVarCodes) return nullptr;
  return std::getenv(variableNames[i]);
}

}  // namespace voSupport
