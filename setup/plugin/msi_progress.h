#pragma once
// The Windows Installer's progress message text ("1: 2 2: 500 3: 0"): up to
// four integer fields, each selected by "<n>:" (the first field when no
// selector came yet). The text comes from the installer and is untrusted:
// any text is safe.

#include <QString>

#include <array>

// Fills `fields` (unset ones 0) and returns true; false for a text without
// tokens or with a selector outside 1..4. A value that is not a decimal
// number counts as 0.
bool stpParseProgress(const QString& text, std::array<int, 4>* fields);
