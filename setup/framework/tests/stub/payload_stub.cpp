// A stand-in for the installer program: it opens the archive packed behind
// its own program file and prints the result code, then the custom data and
// the bytes of each file named on the command line, one per line.
#include "setup/framework/tpayload.h"

#include <cstdio>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
  char self[4096] = {};
  const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return 2;
  TPayload payload("mTjUyzQ");
  payload.open(TStr(self));
  std::printf("%d\n%s\n", payload.lastError(), payload.customData().utf8());
  for (int i = 1; i < argc; ++i) {
    const TPayloadBuffer bytes = payload.readFile(TStr(argv[i]));
    std::printf("%.*s\n", bytes.size(), reinterpret_cast<const char*>(bytes.data()));
  }
  return 0;
}
