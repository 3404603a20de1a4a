#include "setup/framework/payload.h"

#include "setup/framework/payload_memory.h"

#include <QtGlobal>

#include <cstdio>
#include <string>

payload_t::~payload_t() { payloadFree(customData); }

TStr payloadDefaultDirectory()
{
#ifdef _WIN32
  return TStr("C:\\temp");
#else
  return TStr("/tmp");
#endif
}

int payloadReport(const char* format, ...)
{
  char message[1024];
  std::va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  std::string text = message;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  qWarning("%s", text.c_str());
  return payloadReported;
}

void payloadProgress(payload_t& payload, const char* format, ...)
{
  if (!payload.callback) return;
  std::va_list arguments;
  va_start(arguments, format);
  payload.callback(payload.callbackContext, 0, format, arguments);
  va_end(arguments);
}

void payloadUnload(payload_t& payload)
{
  payload.groups.clear();
  payload.files.clear();
  payload.stubName = TStr();
  payload.packagePath = TStr();
  payload.searchPath = TStr();
  payload.loaded = false;
  payload.trailer.reset();
  payload.createdDirectories.clear();
}
