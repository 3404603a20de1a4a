#include "setup/app/system_fonts.h"

#include "platform/winapi/system.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>

void zecKeepFontsToTheSystem()
{
  if (!winapi::system().runsAsAdministrator()) return;
  for (const char* name : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"}) ::unsetenv(name);
  // Turns off "~" and the XDG homes (configuration, fonts, caches) alike.
  FcConfigEnableHome(FcFalse);
}
