#pragma once
// quillon::test::copyWithModes(from, to): a copy of the file or folder
// `from` (a folder with everything in it) made at `to`, each folder given
// mode 0755 and each file 0644, or 0755 when its owner may run it: modes
// from the code, never from the checkout or the umask.
//
// For tests of code that refuses what group or other users may write to
// (the installer's trusted-path rule): the source and build trees have the
// modes they were made with (a release archive unpacked as root, or a clone
// made under umask 002, gives folders of 0775), so such a test reads a copy
// in a folder it made itself (a TempFolder), never the tree's own file.
// Links are copied as links; files already at `to` are overwritten. Returns
// `to`. Throws std::filesystem::filesystem_error when anything cannot be
// read or made (the folder `to` goes in must exist).

#include <filesystem>

namespace quillon::test {

inline const std::filesystem::path& copyWithModes(const std::filesystem::path& from, const std::filesystem::path& to)
{
  namespace fs = std::filesystem;
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks | fs::copy_options::overwrite_existing);
  const auto give = [](const fs::path& entry) {
    const fs::file_status status = fs::symlink_status(entry);
    if (fs::is_symlink(status)) return;
    const bool runnable = fs::is_directory(status) || (status.permissions() & fs::perms::owner_exec) != fs::perms::none;
    fs::permissions(entry, runnable ? fs::perms(0755) : fs::perms(0644));
  };
  give(to);
  if (fs::is_directory(fs::symlink_status(to)))
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(to)) give(entry.path());
  return to;
}

}  // namespace quillon::test
