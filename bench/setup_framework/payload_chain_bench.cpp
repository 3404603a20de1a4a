// Unpacking a payload whose groups form one parent chain (each group's
// sub-directory "d", one 1-byte file in the innermost group), beside tar
// extracting the same file at the same depth; and reading and refusing
// chains deeper than unpacking follows (1,000 groups, and 20,000: a 17 MB
// directory). Each unpacking goes into a fresh folder on /dev/shm when it
// exists (tmpfs, so the disk does not decide), else $TMPDIR.

#include "setup/framework/tpayload.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

struct Chains {
  std::unique_ptr<quillon::test::ScratchFolder> folder;
  std::string root;
  std::map<int, std::string> archives;

  Chains()
  {
    if (std::filesystem::is_directory("/dev/shm")) ::setenv("TMPDIR", "/dev/shm", 1);
    folder = std::make_unique<quillon::test::ScratchFolder>("quillon-payload-chain-bench-");
    root = folder->path().string();
    std::ofstream(root + "/stub", std::ios::binary) << "stub __iNtErNaLoFfSeT:" << '0' << std::string(30, '\0');
    std::ofstream(root + "/leaf", std::ios::binary) << "L";
  }

  static Chains& get()
  {
    static Chains chains;
    return chains;
  }

  // The archive of a chain `depth` groups deep, written once.
  const std::string& archive(int depth)
  {
    std::string& path = archives[depth];
    if (!path.empty()) return path;
    path = root + "/chain" + std::to_string(depth) + ".exe";
    TPayload payload{TStr("mTjUyzQ")};
    payload.setSearchPath(TStr(root.c_str()));
    payload.setStubName(TStr("stub"));
    std::string parent;
    for (int i = 0; i < depth; ++i) {
      const std::string name = "g" + std::to_string(i);
      payload.addGroup(TStr(name.c_str()), TStr("d"), TStr(parent.c_str()));
      parent = name;
    }
    payload.addFile(TStr("leaf"), TStr(), TStr(parent.c_str()));
    if (!payload.write(TStr(path.c_str()))) path.clear();
    return path;
  }

  // A tar holding d/d/…/d/leaf, `depth` levels deep, made once.
  std::string tar(int depth)
  {
    const std::string path = root + "/chain" + std::to_string(depth) + ".tar";
    if (std::filesystem::exists(path)) return path;
    std::string inner;
    for (int i = 0; i < depth; ++i) inner += "d/";
    const std::string staging = root + "/tar-staging";
    std::filesystem::create_directories(staging + "/" + inner);
    std::ofstream(staging + "/" + inner + "leaf", std::ios::binary) << "L";
    const std::string command = "tar -cf '" + path + "' -C '" + staging + "' d";
    if (std::system(command.c_str()) != 0) return {};
    std::filesystem::remove_all(staging);
    return path;
  }

  std::string freshOutput()
  {
    const std::string out = root + "/out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    return out;
  }
};

void BM_PayloadChainUnpack(benchmark::State& state)
{
  Chains& chains = Chains::get();
  const int depth = static_cast<int>(state.range(0));
  const std::string archive = chains.archive(depth);
  if (archive.empty()) state.SkipWithError("packing failed");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = chains.freshOutput();
    state.ResumeTiming();
    TPayload payload{TStr("mTjUyzQ")};
    if (!payload.open(TStr(archive.c_str())) || !payload.unpack(TStr(), TStr(out.c_str())))
      state.SkipWithError("unpacking failed");
  }
}

void BM_TarChainExtract(benchmark::State& state)
{
  Chains& chains = Chains::get();
  const std::string tar = chains.tar(static_cast<int>(state.range(0)));
  if (tar.empty()) state.SkipWithError("tar -c failed");
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = chains.freshOutput();
    state.ResumeTiming();
    if (std::system(("tar -xf '" + tar + "' -C '" + out + "'").c_str()) != 0) state.SkipWithError("tar -x failed");
  }
}

// Reading the directory and refusing the chain: the whole cost of a chain
// too deep to follow.
void BM_PayloadChainRefused(benchmark::State& state)
{
  Chains& chains = Chains::get();
  const std::string archive = chains.archive(static_cast<int>(state.range(0)));
  if (archive.empty()) state.SkipWithError("packing failed");
  bool followed = false;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string out = chains.freshOutput();
    state.ResumeTiming();
    TPayload payload{TStr("mTjUyzQ")};
    if (!payload.open(TStr(archive.c_str()))) state.SkipWithError("reading failed");
    payload.unpack(TStr(), TStr(out.c_str()));
    state.PauseTiming();
    followed = followed || std::filesystem::exists(out + "/d/d");
    state.ResumeTiming();
  }
  // 1 when the chain was followed (and its directories made) after all.
  state.counters["followed"] = followed ? 1 : 0;
}

BENCHMARK(BM_PayloadChainUnpack)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarChainExtract)->Arg(16)->Arg(64)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PayloadChainRefused)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
