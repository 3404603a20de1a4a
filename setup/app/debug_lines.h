#pragma once
// Where the installer program's debug lines go: the toolkit's debug channel
// (the framework's "@@@@@@@@ opening log…", "ERROR: …" and the like) is
// written into the log file (when one is open) and never to the terminal;
// information, warnings and errors go on to the handler that was installed
// before (the toolkit's own writes them to standard error).

#include <QtGlobal>

// Installs the routing for the process and returns the handler it replaces
// (a test puts it back with qInstallMessageHandler). Debug lines from other
// threads than the interface thread are dropped: the log is the interface
// thread's.
QtMessageHandler zecRouteDebugLines();
