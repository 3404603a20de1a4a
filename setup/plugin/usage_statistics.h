#pragma once
// The disk-usage statistics file that the install page writes after a run:
// one header line beginning with "#", then one line per free-space monitor
// "<volume> <first time> <first value> <last time> <last value> <lowest
// value> <samples>", times as local "yyyy-MM-dd-hh-mm-ss", values as whole
// bytes; a monitor without samples has empty times and zeros. Interface
// thread only.

#include <QString>

class TZecFreeDiskSpaceMonitorCollection;
class TZecPluginBase;

// Why the statistics file `path` would be refused by the trusted-path rule
// (setup/framework/trusted_path.h), in the user's words: it, or a folder
// above it, is one someone other than root and the running user could
// change, or it would be a file directly in a folder open to all (such as
// /tmp). Empty when it passes, when `path` is empty, and when the file
// cannot be written for another reason (a missing folder). Makes nothing.
QString stpStatisticsRefusal(const QString& path);

// Writes the file `path` for `monitors`, the header's {product}, {version}
// and {variant} substituted against `scope` (may be null) and its parents,
// through the trusted-path rule: a new file of mode 0644 in the checked
// folder, renamed over an older one once it is whole (never written
// through a link). False, with a log line and no file, when the path is
// empty or cannot be written; `refusal` (may be null) then gets the
// refusal's text when the rule refused it, else it is cleared.
bool stpWriteStatistics(const QString& path, const TZecFreeDiskSpaceMonitorCollection& monitors,
                        const TZecPluginBase* scope, QString* refusal = nullptr);
