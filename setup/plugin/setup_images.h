#pragma once
// The setup plug-in's images: the task icon "setup.png", the handler state
// icons "setup_box.png", "setup_ok.png", "setup_uninstalled.png",
// "setup_fail.png", "setup_installing.png", "setup_pending.png" (32 x 32
// with alpha) and the default side-bar picture "sidebar.png" (162 x 312).
// They are compiled into the program and offered to the installer's image
// collection by name (images.h), decoded only when asked for. Interface
// thread only.

#include <QStringList>

// Adds the plug-in's images to the image collection; a second call does
// nothing until the clean-up ran. Cheap (no decoding).
void qInitImages_plugins_setup_qrc();
// Removes the plug-in's images from the collection again; nothing when they
// are not installed.
void qCleanupImages_plugins_setup_qrc();
// The names of the plug-in's images, in table order.
QStringList stpImageNames();
