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

namespace kerfwork {

int c_fprintf(std::FILE* file, const char* fmt, ...) __attribute__((format(printf, 2, 3)));

}  // namespace kerfwork
