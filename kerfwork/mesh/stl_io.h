#pragma once
// The engine's STL reader and writer, ASCII and binary.
//
// Reading returns solids (triangle lists; the names after "solid" are not
// kept). read_stl tells the two kinds apart so: a file of exactly 84 + 50 n
// bytes, n the count in its header, is binary whatever its bytes; any other
// file is ASCII when its first 1024 bytes are all below 128, a UTF-8
// byte-order mark at its start aside (the ASCII reader skips it), else
// binary. With `centre` set each solid is moved so that the centre of its
// box is at the origin.
//
// Damaged input never throws past these functions except where stated, and
// never makes them allocate what a file merely claims:
// - ASCII: the first syntax error ends the parse; the solids completed before
//   are returned, "failed to parse <file>: <why>" goes to the log's error stream and,
//   when `error` is given, into *error.
// - Binary: the triangle count in the header is trusted only when the file's
//   size agrees with it; otherwise every complete record the file holds is
//   read. A count above the records is described in *error ("binary STL
//   \"<file>\" announces <count> triangles but holds <records>"); a count
//   below them, which would lose triangles, is a warning on the log's error
//   stream ("warning: binary STL \"<file>\" announces <count> triangles but
//   holds <records>; the <records> it holds are read"). Reading stops at the
//   first short record.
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
// type of file \"<name>\": <reason>", the reason "the file is empty" for an
// empty file.
solids_t read_stl(const std::string& name, bool centre, std::string* error = nullptr);

// ASCII only. An unopenable file gives no solids, with "stl_parser: Unable to
// open <name> for reading" on the log's output (and in *error).
solids_t stl_parser(const std::string& name, bool centre, std::string* error = nullptr);

// Binary only: one solid. An unopenable file gives no solids, with "Unable to
// open <name>" on the log's output (and in *error).
solids_t read_binary_stl(const std::string& name, bool centre, std::string* error = nullptr);

// The triangles of the file as read_stl reads them (centre off), in order,
// one at a time, without keeping them: first `expect` with the number of
// triangles coming (for a binary file, the records read as above),
// then `take` for each. Errors, messages and throws as read_stl's.
void read_stl_each(const std::string& name, std::string* error, const std::function<void(std::size_t)>& expect,
                   const std::function<void(const triangle_t&)>& take);

// One solid named `name`: binary (floats, 80-byte header from the name) or
// ASCII (17 significant digits). Each facet carries its unit normal. Throws
// data_error "unable to open '<name>' for writing"; write errors are not
// reported.
void write_stl(const std::string& name, const std::vector<triangle_t>& triangles, bool binary);

}  // namespace kerfwork
