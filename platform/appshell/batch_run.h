#pragma once
// The shell's batch road: a mesh file in, slices or panels laid out on
// sheets, cutting plans out.
//
// runBatch(line, out, err), on the calling thread:
//  1. points the engine's log (progress and diagnostics) at `err`, so `out`
//     holds the summary alone, and with line.verbose its debug stream too
//     (else that is dropped); sets up the services (a Session, whose cache
//     pages into a private temporary folder removed at the end, and which
//     starts the modules and broadcasts the start-up messages) and a new
//     document; everything below is one transaction, committed at the end.
//  2. reads line.mesh (STL or OBJ; its read errors go to `err`, the
//     defects it collected grouped by kind, printMeshDefects in
//     run_report.h), counts its boundary edges, converts it, repairs it
//     when asked (a failed repair is reported and counts as
//     an error) and makes a fabrication pipeline;
//  3. gives the model its size in the file (in line.units), or the size or
//     scale asked for; stores units, kerf, tool and stock in one
//     modification and sets the pipeline's five display units to line.units;
//  4. picks slices mode and the construction with its slice frame (or
//     panels mode with the joinery, cost, symmetry and perforation asked
//     for, the panel mode set so that the layout prints), reads
//     the engine options against the manager the stages will build (a
//     refused one: its message and status 2, before anything is computed;
//     so is an interlocked or radial -slice_depth or -waffle_depth below the
//     stock thickness, and -waffle_depth on a stacked or radial run, which
//     has no second parallel family) and hands them to the stages and the
//     printing for this run;
//  5. lets the driver run: stacked and panels at once; interlocked and radial with the
//     construction held back until stage 1 has run and the positions are
//     stored (--slices N: N to the longer extent, default 10; N,M per list;
//     --spacing D[,E] by distance, the radial family keeping the count of
//     the default; the engine options -slice_depth D and -waffle_depth E,
//     the slicer's own spacings, by distance as --spacing D,E over either,
//     E being D when left out); a list refused for holding more slices than one family
//     may have (slice_setup.h) is named on `err` ("plystack: too many
//     slices: ..."), counts as an error, and nothing is sliced;
//  6. prints the pipeline's errors and each part's own ("part <name>:
//     <message>") on `err`, with what the shell adds (run_report.h): the
//     refused split of a part explained in place of the engine's text when
//     the stock is too small for a connector or the part too thin for one,
//     the mesh's boundary edges and --repair after a slicing error of
//     unpaired points (unless repairing), and how many parts were split to
//     fit the stock; then "slices N, parts N, sheets N" (panels:
//     "panels N, parts N, sheets N") on `out`;
//  7. writes the requested EPS, DXF (zipped when the name ends in ".zip")
//     and PDF plans; then commits and destroys the document while the
//     services live.
// Returns 0 when every requested plan was written; 1 when the mesh cannot be
// read (missing, refused by the reader, no faces), a plan was asked for with
// no sheets, a plan fails, or with line.strict when any error was reported;
// 2 for a refused engine option. Every message on `err` of the shell's own
// begins with "plystack: ". Nothing is thrown. Costs: the reader and the
// pipeline's stages.

#include "platform/appshell/command_line.h"

#include <ostream>

namespace voQUI {

int runBatch(const CommandLine& line, std::ostream& out, std::ostream& err);

}  // namespace voQUI
