/*
 * Helper functions around one payload context: they make its unpacking folder on demand, derive
 * file permissions, format reports and progress, and reset what was loaded.
 */
#include "setup/framework/payload.h"

#include "setup/framework/payload_memory.h"

#include <QtGlobal>

#include <cstdio>
#include <string>

payload_t::~payload_t() { payloadFree(customData); }

TStr payloadDefaultDirectory(payload_t& payload)
{
  if (!payload.defaultDirectory.isEmpty()) return payload.defaultDirectory;
  const winapi::System& system = winapi::system();
  std::string made;
  if (!system.makeUniqueDirectory("quillon-setup-", &made)) {
    payloadReport("Could not make a folder to unpack into in %s", made.c_str());
    // The default directory stays empty after a failure, so the next call tries again.
    return TStr();
  }
  winapi::System::EntryResult opened;
  // Opened just to learn the folder's identity, which is recorded with its path only if opening
  // succeeded.
  const winapi::System::Directory directory = system.openDirectory(made, &opened);
  system.closeDirectory(directory);
  // Made for this context: removing what was unpacked takes it back too.
  if (directory != winapi::System::noDirectory) payload.createdDirectories[made] = opened.identity;
  payload.defaultDirectory.setUtf8(made.c_str());
  return payload.defaultDirectory;
}

std::uint32_t payloadInstallMode(std::uint32_t recordedMode)
{
  const std::uint32_t permissions = recordedMode & 0777;
  // Write permission for group and others is dropped: 0777 becomes 0755 and 0666 becomes 0644. A
  // mode without permission bits gets 0644.
  return permissions == 0 ? 0644 : permissions & 0755;
}

int payloadReport(const char* format, ...)
{
  char message[1024];
  std::va_list arguments;
  va_start(arguments, format);
  // Longer messages are cut to 1023 characters and a terminating null.
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  std::string text = message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  // Passed as an argument, not as the format, so a percent sign in the message is printed as it
  // stands.
  qWarning("%s", text.c_str());
  return payloadReported;
}

void payloadProgress(payload_t& payload, const char* format, ...)
{
  if (!payload.callback) return;
  std::va_list arguments;
  va_start(arguments, format);
  // The argument list is valid only during this call; the callback must not keep it.
  payload.callback(payload.callbackContext, 0, format, arguments);
  va_end(arguments);
}

void payloadUnload(payload_t& payload)
{
  // Only the records are cleared and nothing on disk is removed, so any clean-up that needs the
  // created paths has to come first. The callback and customData stay.
  payload.groups.clear();
  payload.files.clear();
  payload.stubName = TStr();
  payload.packagePath = TStr();
  payload.searchPath = TStr();
  payload.loaded = false;
  payload.trailer.reset();
  payload.createdDirectories.clear();
  payload.createdFiles.clear();
}
