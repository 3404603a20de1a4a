#pragma once
// The states of a component handler and the kinds of message it reports,
// shared by the whole setup plug-in (the numbers are what the pages show and
// compare).

#include <QMetaType>

namespace STP {

enum eStatus {
  NotInstalled = 0,
  ToInstall = 1,  // also the directive "install"
  Installing = 2, // set just before a handler's setup()
  Pending = 3,
  Done = 4,       // installed or up to date; also the directive "hold"
  Failed = 5,     // also any other directive, and abort()
  Unknown = 6,    // every handler's first state
};

enum eMessageType {
  Warning = 1,
  Error = 2,
  Fatal = 3,  // also aborts the handler
};

}  // namespace STP

Q_DECLARE_METATYPE(STP::eStatus)
Q_DECLARE_METATYPE(STP::eMessageType)
