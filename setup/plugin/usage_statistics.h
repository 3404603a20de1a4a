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

// Writes the file `path` (replacing an older one) for `monitors`, the
// header's {product}, {version} and {variant} substituted against `scope`
// (may be null) and its parents. False, with a log line and no file, when
// the path is empty or cannot be written.
bool stpWriteStatistics(const QString& path, const TZecFreeDiskSpaceMonitorCollection& monitors,
                        const TZecPluginBase* scope);
