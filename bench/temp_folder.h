#pragma once
// bench::TempFolder: a benchmark's own folder for the files it writes, made
// without the test framework (benchmark executables do not link it): a new
// empty folder "quillon-bench-…" under $TMPDIR, removed with everything in
// it at the end. Throws std::filesystem::filesystem_error when no folder can
// be made.

#include "testing/scratch_folder.h"

namespace bench {

class TempFolder : public quillon::test::ScratchFolder {
public:
  TempFolder() : ScratchFolder("quillon-bench-") {}
};

}  // namespace bench
