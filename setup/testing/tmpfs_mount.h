#pragma once
// quillon::test::TmpfsMount: an empty tmpfs mounted on a folder of the test
// for as long as it lives, to give a test a small or a read-only file system
// of its own. Mounting needs root; mounted() says whether it worked, so the
// test can skip with its reason otherwise.

#include <QDir>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

#include <string>

namespace quillon::test {

class TmpfsMount {
public:
  // Mounts on `folder` (made when missing) with the mount `flags`
  // (MS_RDONLY…) and tmpfs `options` ("size=128k").
  TmpfsMount(const QString& folder, unsigned long flags, const char* options) : folder_(folder.toStdString())
  {
    QDir().mkpath(folder);
    mounted_ = ::geteuid() == 0 && ::mount("tmpfs", folder_.c_str(), "tmpfs", flags, options) == 0;
  }
  TmpfsMount(const TmpfsMount&) = delete;
  TmpfsMount& operator=(const TmpfsMount&) = delete;
  ~TmpfsMount()
  {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

private:
  std::string folder_;
  bool mounted_ = false;
};

}  // namespace quillon::test
