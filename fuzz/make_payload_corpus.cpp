// Writes crafted seeds of the payload archive target with the library's own
// writer: groups whose sub-directories climb out, are absolute or name
// devices, a parent chain that loops and one 70 groups deep, a stored path
// that climbs (patched in, the writer stores what it is given), files with
// set-ID, wide and missing modes, and a directory whose totals do not add
// up. Each seed stays below the 64 KiB that scripts/fuzz allows an input.
// Usage: fuzz_make_payload_corpus <corpus folder>; the target's folder is
// made below it.
#include "setup/framework/payload_format.h"
#include "setup/framework/tpayload.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

struct Seeds {
  fs::path out;
  fs::path source;

  void file(const std::string& name, const std::string& content, mode_t mode = 0644) const
  {
    std::ofstream(source / name, std::ios::binary) << content;
    ::chmod((source / name).c_str(), mode);
  }

  // Packs what `fill` adds, lets `patch` change the bytes, writes the seed.
  void write(const std::string& name, const std::function<void(TPayload&)>& fill,
             const std::function<void(Bytes&)>& patch = {}) const
  {
    TPayload payload{TStr("mTjUyzQ")};
    payload.setSearchPath(TStr(source.c_str()));
    payload.setStubName(TStr("stub"));
    fill(payload);
    const fs::path packed = source / "packed.exe";
    if (!payload.write(TStr(packed.c_str()))) {
      std::fprintf(stderr, "could not pack %s\n", name.c_str());
      return;
    }
    std::ifstream in(packed, std::ios::binary);
    Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (patch) patch(bytes);
    std::ofstream(out / name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
};

std::uint32_t u32(const Bytes& b, std::size_t at)
{
  return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
         std::uint32_t{b[at + 3]} << 24;
}

void setU32(Bytes& b, std::size_t at, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The first file record of an archive whose trailer is its last bytes.
std::size_t firstFileRecord(const Bytes& b)
{
  const std::size_t trailer = b.size() - payloadTrailerSize;
  return trailer - u32(b, trailer + 24);
}

}  // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_payload_corpus <corpus folder>\n");
    return 2;
  }
  Seeds seeds{fs::path(argv[1]) / "payload_archive", fs::temp_directory_path() / "quillon-payload-corpus"};
  fs::create_directories(seeds.out);
  fs::create_directories(seeds.source);
  std::ofstream(seeds.source / "stub", std::ios::binary) << "STUB:" << payloadMarkerText() << std::string(30, '\0')
                                                          << ":END";
  seeds.file("config.xml", "<setup/>");
  seeds.file("tool", "#!/bin/sh\necho tool\n", 0755);
  seeds.file("CON", "device");

  seeds.write("climbing_names.exe", [](TPayload& p) {
    p.addGroup(TStr("up"), TStr("../escape"), TStr());
    p.addGroup(TStr("inside"), TStr("a\\..\\..\\x"), TStr());
    p.addGroup(TStr("abs"), TStr("/tmp/quillon-outside"), TStr());
    p.addGroup(TStr("drive"), TStr("C:\\outside"), TStr());
    p.addGroup(TStr("device"), TStr("sub/NUL.txt"), TStr());
    p.addFile(TStr("f-up"), TStr("config.xml"), TStr("up"));
    p.addFile(TStr("f-inside"), TStr("config.xml"), TStr("inside"));
    p.addFile(TStr("f-abs"), TStr("config.xml"), TStr("abs"));
    p.addFile(TStr("f-drive"), TStr("config.xml"), TStr("drive"));
    p.addFile(TStr("f-device"), TStr("config.xml"), TStr("device"));
    p.addFile(TStr("f-con"), TStr("CON"), TStr("default"));
  });
  seeds.write(
      "climbing_stored_path.exe", [](TPayload& p) { p.addFile(TStr("config.xml"), TStr(), TStr()); },
      [](Bytes& b) {
        const char climbing[] = "../../outside/victim";
        std::memcpy(&b[firstFileRecord(b) + 96], climbing, sizeof climbing);
      });
  seeds.write("nested_groups.exe", [](TPayload& p) {
    p.addGroup(TStr("core"), TStr("bin"), TStr());
    p.addGroup(TStr("lib"), TStr("lib/x"), TStr("core"));
    p.addGroup(TStr("orphan"), TStr("o"), TStr("missing"));
    p.addFile(TStr("tool"), TStr(), TStr("core"));
    p.addFile(TStr("config.xml"), TStr(), TStr("lib"));
    p.addFile(TStr("orphaned"), TStr("config.xml"), TStr("orphan"));
  });
  seeds.write("chain_loop.exe", [](TPayload& p) {
    p.addGroup(TStr("p"), TStr("p"), TStr("q"));
    p.addGroup(TStr("q"), TStr("q"), TStr("p"));
    p.addFile(TStr("config.xml"), TStr(), TStr("p"));
  });
  seeds.write("deep_chain.exe", [](TPayload& p) {
    std::string parent;
    for (int i = 0; i < 70; ++i) {
      const std::string name = "g" + std::to_string(i);
      p.addGroup(TStr(name.c_str()), TStr("d"), TStr(parent.c_str()));
      parent = name;
    }
    p.addFile(TStr("config.xml"), TStr(), TStr(parent.c_str()));
  });
  seeds.file("setuid", "s", 04755);
  seeds.file("wide", "w", 0777);
  seeds.write(
      "modes.exe",
      [](TPayload& p) {
        p.addFile(TStr("tool"), TStr(), TStr());
        p.addFile(TStr("setuid"), TStr(), TStr());
        p.addFile(TStr("wide"), TStr(), TStr());
        p.addFile(TStr("unset"), TStr("config.xml"), TStr());
      },
      [](Bytes& b) {
        const std::size_t trailer = b.size() - payloadTrailerSize;
        for (std::size_t at = firstFileRecord(b); at + payloadFileSize <= trailer; at += payloadFileSize)
          if (std::memcmp(&b[at + 8], "unset", 6) == 0) setU32(b, at + 92, 0);
      });
  seeds.write(
      "totals_not_adding_up.exe", [](TPayload& p) { p.addFile(TStr("config.xml"), TStr(), TStr()); },
      [](Bytes& b) {
        const std::size_t trailer = b.size() - payloadTrailerSize;
        setU32(b, trailer + 28, u32(b, trailer + 28) + 1);
      });
  fs::remove_all(seeds.source);
  return 0;
}
