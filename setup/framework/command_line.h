#pragma once
// TZecCommandLine: the installer's arguments. "-p key=value", "-pkey=value"
// and "-xp key=value" (any argument beginning with '-' holding the letter p)
// set the global string symbol `key` (not persisted) and log
// "Setting Command Line Parameter: key = value"; other arguments beginning
// with '-' are ignored; every other argument is kept, in order, as a
// positional argument (the wizard plug-ins to load). An assignment is the
// first match of "([-\w]+)=(.+)" in its text; without one it is dropped
// silently. Arguments are outside data: any text is safe.

#include <QStringList>

class TZecCommandLine : public QStringList {
public:
  // Parses argv[1] to argv[argc - 1] (local 8-bit texts); argc 0 or a null
  // argv parses nothing.
  TZecCommandLine(int argc, const char* const* argv);
  // Parses every element.
  explicit TZecCommandLine(const QStringList& arguments);

private:
  void parse(const QStringList& arguments);
};
