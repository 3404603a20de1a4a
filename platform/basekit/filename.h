#pragma once
// zeOS::Filename: a file path as text, with '/' as the separator.
//
// For "dir/sub/name.tar.gz": dirname "dir/sub", basename "name.tar.gz",
// baseTrunk "name.tar", baseSuffix "gz". Trailing separators are ignored
// ("a/b/" has basename "b"); a name without a folder has dirname ""; the
// root's dirname is "/". A leading dot does not start a suffix (".profile"
// has trunk ".profile", suffix ""). join puts one separator between folder
// and name, none when the folder is empty or already ends with one.

#include "platform/basekit/istring.h"

namespace zeOS {

class Filename {
public:
  static constexpr char separator = '/';

  Filename() = default;
  Filename(const zeString::IString& path) : path_(path) {}
  Filename(const char* utf8Path) : path_(utf8Path) {}
  Filename(const Filename& folder, const zeString::IString& name) : Filename(join(folder, name)) {}

  static Filename join(const Filename& folder, const zeString::IString& name);
  Filename join(const zeString::IString& name) const { return join(*this, name); }

  Filename dirname() const;
  zeString::IString basename() const;
  zeString::IString baseTrunk() const;
  zeString::IString baseSuffix() const;

  const zeString::IString& asIString() const noexcept { return path_; }
  const char* asUTF8() const noexcept { return path_.asUTF8(); }
  // The path as the operating system takes it.
  zeString::CString asMultibyte() const { return path_.asMultibyte(); }
  bool isEmpty() const noexcept { return path_.isEmpty(); }
  friend bool operator==(const Filename&, const Filename&) = default;

private:
  zeString::IString path_;
};

}  // namespace zeOS
