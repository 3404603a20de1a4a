#pragma once
// The fonts of a run as root. Qt asks fontconfig for its fonts, and
// fontconfig reads the configuration, fonts and caches that the environment
// and the home folder name ($FONTCONFIG_FILE, $FONTCONFIG_PATH,
// ~/.fonts.conf, $XDG_CONFIG_HOME/fontconfig, $XDG_DATA_HOME/fonts, ~/.fonts,
// $XDG_CACHE_HOME/fontconfig), which may be another user's, and writes its
// caches for what it scanned there. Interface thread only.

// With the administrator's rights: fontconfig takes the system's
// configuration, fonts and caches only (/etc/fonts, the font folders it
// names, /var/cache/fontconfig): its variables are removed from the
// environment and its use of the home folder and the XDG folders is turned
// off. To be called before the application object exists; with ordinary
// rights it does nothing.
void zecKeepFontsToTheSystem();
