#pragma once
// The application's environment switches: variables whose names begin with
// VO_, each named by a code.
//
// voSupport::env(code): the variable's value in the process environment, or
// null when it is not set or the code names no variable. The text belongs to
// the environment; it stays valid until the variable is changed.

namespace voSupport {

enum class EnvVarCode : int {
  Debug = 0,                  // VO_DEBUG
  Platform,                   // VO_PLATFORM
  Multitouch,                 // VO_MULTITOUCH
  WantQtToolbar,              // VO_WANT_QT_TOOLBAR
  PacketFileDebug,            // VO_PACKETFILE_DEBUG
  NoLogo,                     // VO_NO_LOGO
  DontStartMaximized,         // VO_DONT_START_MAXIMIZED
  PerfNumMeshes,              // VO_PERF_NUM_MESHES
  DefaultTool,                // VO_DEFAULT_TOOL
  MouseCameraTransition,      // VO_MOUSE_CAMERA_TRANSITION
  UndoLimit,                  // VO_UNDO_LIMIT
  UndoMemoryLimit,            // VO_UNDO_MEMORY_LIMIT
  ThumbnailWantXray,          // VO_THUMBNAIL_WANT_XRAY
};
inline constexpr int numEnvVarCodes = 13;

const char* env(EnvVarCode code);

}  // namespace voSupport
