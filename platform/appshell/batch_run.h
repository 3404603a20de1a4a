#pragma once
// The shell's batch road: a mesh file in, stacked slices laid out on sheets,
// cutting plans out.
//
// runBatch(line, out, err): sets up the services (a Session, whose cache pages
// into a private temporary folder removed at the end), starts the algorithm
// module, opens a new document and, in one transaction, reads line.mesh
// (STL or OBJ; its read errors go to `err`), converts it, makes a
// fabrication pipeline, stores the general parameters (units, stock, kerf),
// picks stacked slicing and lets the driver run its stages. The pipeline's
// errors go to `err`, the summary "slices N, parts N, sheets N" to `out`,
// then the requested EPS, DXF and PDF plans are written. Returns 0 when every
// requested plan was written, 1 when the mesh cannot be read (missing,
// refused by the reader, no faces), a plan was asked for with no sheets, or
// a plan fails. Every message on `err` begins with "plystack: ". Nothing is
// thrown. Costs: the reader and the pipeline's stages.

#include "platform/appshell/command_line.h"

#include <ostream>

namespace voQUI {

int runBatch(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace voQUI
