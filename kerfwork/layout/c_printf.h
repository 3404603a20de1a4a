#pragma once
// Formatted output for the plot files in the "C" locale.
//
// c_fprintf(file, fmt, ...) is std::fprintf with the "C" locale in force for
// this one call, whatever locale the host program has set (a toolkit that
// adopts the user's locale would otherwise turn "%f" into "1,500000" and
// break every PostScript and DXF reader). A null file writes nothing, so a
// plotter used outside a page cannot crash. Write errors are not reported:
// the result is fprintf's, or 0 for a null file. Costs two thread-local locale
// switches per call.

#include <cstdio>
#include <string>

namespace kerfwork {

int c_fprintf(std::FILE* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

// Appends `value` to `text` exactly as "%f" writes it in the "C" locale (six
// decimals; "nan", "-inf" and the like for the others), for the plot files'
// many coordinates: several times faster than a printf call, whatever the
// host's locale. Never throws but for the string's allocation.
void append_fixed(std::string& text, double value);

// Writes `text` to `file`; nothing for a null file, as c_fprintf.
void c_fputs(std::FILE* file, const std::string& text);

}  // namespace kerfwork
