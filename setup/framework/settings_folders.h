#pragma once
// Where the installer's settings (organisation "Korvane") and Qt's own state
// (the file dialog's QtProject.conf, the logging rules in QtProject/) are
// read and written: the user's configuration folder and, read only, the
// system's configuration folders, each used only when it and what the
// installer and Qt use in it pass the trusted-path rule (trusted_path.h).
// Called once, before the application object and any settings object
// exist. Interface thread only.

#include <QString>
#include <QStringList>

// The user's configuration folder (QStandardPaths' generic configuration
// location: $XDG_CONFIG_HOME, else ~/.config, the folder QSettings and the
// toolkit use) is made, with mode 0700 as the settings files' folders are,
// when missing, and checked together with the entries read or written in
// it: Korvane.conf, QtProject.conf, and the folders Korvane and QtProject
// with each entry in them. Of the system's configuration folders
// ($XDG_CONFIG_DIRS, else /etc/xdg), which QSettings and Qt read after the
// user's, only those that pass the same way are kept in XDG_CONFIG_DIRS
// (with none, the user's own folder stands in, so nothing else is read);
// each one left out is added to `notes` with its refusal, a line for the
// log, which is not open yet. Returns the refusal of the user's folder in
// the user's words (zecTrustRefusalText, and that it wants a home and
// configuration folder of the user's own) when it or an entry of it fails
// the rule or cannot be made; empty when the settings may be used. Reads
// folder entries only; safe whatever the folders hold.
QString zecSettleSettingsFolders(QStringList* notes);
