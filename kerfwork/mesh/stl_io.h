#pragma once
// The engine's STL reader and writer, ASCII and binary.
//
// Reading returns solids (triangle lists; the names after "solid" are not
// kept). read_stl looks at the first 1024 bytes: all below 128 means ASCII,
// else binary. With `centre` set each solid is moved so that the centre of its
// box is at the origin.
//
// Damaged input never throws past these functions except where stated, and
// never makes them allocate what a file merely claims:
// - ASCII: the first syntax error ends the parse; the solids completed before
//   are returned, "failed to parse <file>: <why>" goes to the log's error stream and,
//   when `error` is given, into *error.
// - Binary: the triangle count in the header is checked against the file size
//   and reading stops at the first short record; the complete records are
//   kept, and a shortfall is described in *error.
// *error is left empty when the whole file was read. Costs: one pass over the
// file, memory for the triangles read.

#include "kerfwork/geom/geom_helpers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kerfwork {

using solid_t = std::vector<triangle_t>;
using solids_t = std::vector<std::shared_ptr<solid_t>>;

// Throws data_error "cannot open \"<name>\": <reason>" or "error determining
// type of file \"<name>\": <reason>" (an empty file).
solids_t read_stl(const std::string& name, bool centre, std::string* error = nullptr);

// ASCII only. An unopenable file gives no solids, with "stl_parser: Unable to
// open <name> for reading" on the log's output (and in *error).
solids_t stl_parser(const std::string& name, bool centre, std::string* error = nullptr);

// Binary only: one solid. An unopenable file gives no solids, with "Unable to
// open <name>" on the log's output (and in *error).
solids_t read_binary_stl(const std::string& name, bool centre, std::string* error = nullptr);

// The triangles of the file as read_stl reads them (centre off), in order,
// one at a time, without keeping them: first `expect` with the number of
// triangles coming (for a binary file, what its size can hold of its count),
// then `take` for each. Errors, messages and throws as read_stl's.
void read_stl_each(const std::string& name, std::string* error, const std::function<void(std::size_t)>& expect,
                   const std::function<void(const triangle_t&)>& take);

// One solid named `name`: binary (floats, 80-byte header from the name) or
// ASCII (17 significant digits). Each facet carries its unit normal. Throws
// data_error "unable to open '<name>' for writing"; write errors are not
// reported.
void write_stl(const std::string& name, const std::vector<triangle_t>& triangles, bool binary);

}  // namespace kerfwork
