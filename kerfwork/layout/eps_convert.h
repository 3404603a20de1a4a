#pragma once
// Conversion of a written EPS page into PDF (Ghostscript, `gs`) or DXF
// (pstoedit), the outside programs being found on the PATH.
//
// convert_eps(file, format, width, height, scale, remove):
// - `file` must end in ".eps" (assertion "boost::ends_with(filename,
//   \".eps\")", data_error); the output is the file name with "eps" replaced
//   by the format (plan.eps -> plan.pdf).
// - "eps": nothing happens. "pdf": a page of width x scale by height x scale
//   points (truncated). "dxf": pstoedit's dxf driver. Any other format throws
//   data_error `convert_eps: unknown format "<format>"` before anything is
//   printed or started.
// - Prints "converting <file> to <output>", starts the program with an
//   argument vector (never a shell: a file name is one argument whatever it
//   holds) and waits for it. A program missing from the PATH prints "could
//   not find Ghostscript executable (gs)." (or pstoedit's line); one that
//   cannot be started prints "BAD SYSTEM CALL: <program> -> <errno>"; one that
//   fails prints "conversion of <file> failed: status <n>". With `remove`,
//   the EPS is deleted only after the program exited with status 0, so a
//   failed page is never lost.
// Blocks for the program's run time; output goes to standard output.

#include <string>

namespace kerfwork {

void convert_eps(const std::string& filename, const std::string& format, double width, double height, double scale,
                 bool remove);

}  // namespace kerfwork
