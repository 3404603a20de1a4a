#pragma once
// Path and file-name helpers over std::filesystem.
//
// Paths are narrow std::strings. The file-system helpers call the throwing forms
// of std::filesystem, so a folder that cannot be read or created, or a file
// that cannot be deleted, raises std::filesystem::filesystem_error; they stop at
// the first failure.

#include <filesystem>
#include <string>

namespace kerfwork {

// The parts joined left to right: a preferred separator is put between two
// parts unless the left one is empty or ends with a separator or the right one
// starts with one; an empty right part leaves the left unchanged. Unlike
// std::filesystem's operator/, an absolute right part does not replace the left.
std::string path_join(const std::string& a, const std::string& b);
std::string path_join(const std::string& a, const std::string& b, const std::string& c);
std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d);
std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e);
std::string path_join(const std::string& a, const std::string& b, const std::string& c,
                      const std::string& d, const std::string& e, const std::string& f);

// The last '.' of the path's file name and what follows it (".eps"); empty when
// the file name holds no '.' or is "." or "..". A leading '.' counts: ".pdf"
// gives ".pdf".
std::string path_extension(const std::filesystem::path& path);

// The text after the last '.' of the file-name part of `s` ("dir/mesh.stl" gives
// "stl", letter case kept); empty when the file-name part holds no '.' or its
// only '.' is its first character (".hidden"). '/' is the only separator.
std::string file_extension(const std::string& s);

// The file-name part of `s` up to its last '.' ("dir/mesh.stl" gives "mesh");
// the whole file-name part when it holds no '.'; empty for ".hidden".
std::string file_stem(const std::string& s);

// Searches `folder` for a file (anything but a folder) named exactly `name`,
// entries in the order the file system yields them; folders are searched in
// turn down to `depth` levels below `folder` (0: `folder` alone) and never
// match by name. On success sets `found` to folder/name and returns true; a
// missing folder gives false.
bool find_file(const std::filesystem::path& folder, const std::string& name,
               std::filesystem::path::string_type& found, int depth);

// Creates `folder` (and its parents) if needed, then deletes the entries of
// `folder` (not recursively) whose name begins with `prefix` and whose
// path_extension is exactly ".pdf", ".eps", ".ps", ".dxf" or ".txt".
void remove_output_files(const std::string& folder, const std::string& prefix);

}  // namespace kerfwork
