#pragma once
// kerfwork::read_stl_corner_blocks: the corners of an STL file's triangles,
// three per triangle in file order, handed over in blocks while a second
// thread reads on, so that reading the file and working on its corners
// overlap.
//
// Reads as read_stl_each does (stl_io.h): `expect` with the number of
// triangles coming, then `take(corners, n)` for consecutive blocks of n
// corners (a multiple of three), every corner once and in order; both are
// called on the caller's thread, so what they do cannot depend on how the
// threads are timed. Errors and messages as read_stl_each's; what it throws
// is thrown here, after the blocks read before it were taken. Costs: the
// reading thread, and four blocks of about 600 kB each.

#include "kerfwork/base/vec.h"

#include <cstddef>
#include <functional>
#include <string>

namespace kerfwork {

void read_stl_corner_blocks(const std::string& name, std::string* error,
                            const std::function<void(std::size_t)>& expect,
                            const std::function<void(const vec_t<3>*, std::size_t)>& take);

}  // namespace kerfwork
