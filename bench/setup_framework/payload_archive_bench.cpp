// Packing and unpacking a payload archive of 1000 files of 1 MiB (about
// 1 GB) in /dev/shm (tmpfs, so the disk does not decide), beside tar
// creating and extracting an uncompressed tar of the same files in the same
// run. Throughput counts the files' bytes. QUILLON_PAYLOAD_BENCH_MIB sets
// the size of each file in MiB (default 1) for a quicker run.

#include "setup/framework/tpayload.h"
#include "testing/scratch_folder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr int fileCount = 1000;

std::size_t fileBytes()
{
  const char* mib = std::getenv("QUILLON_PAYLOAD_BENCH_MIB");
  return (mib && std::atoi(mib) > 0 ? static_cast<std::size_t>(std::atoi(mib)) : 1) << 20;
}

// The source files, the packed archive and the tar, made once per run.
struct Corpus {
  quillon::test::ScratchFolder folder{"quillon-payload-bench-"};
  std::string root = folder.path().string();
  std::string source = root + "/src";

  Corpus()
  {
    std::filesystem::create_directories(source);
    std::mt19937 random(7);
    std::vector<char> bytes(fileBytes());
    for (int i = 0; i < fileCount; ++i) {
      for (char& b : bytes) b = static_cast<char>(random());
      std::ofstream(source + "/f" + std::to_string(i), std::ios::binary).write(bytes.data(), bytes.size());
    }
    std::ofstream(source + "/stub", std::ios::binary) << "stub __iNtErNaLoFfSeT:" << '0' << std::string(30, '\0');
  }

  static Corpus& get()
  {
    static Corpus corpus;
    return corpus;
  }

  bool pack(const std::string& output) const
  {
    TPayload payload{TStr("mTjUyzQ")};
    payload.setSearchPath(TStr(source.c_str()));
    payload.setStubName(TStr("stub"));
    for (int i = 0; i < fileCount; ++i) {
      std::string name = "f";
      name += std::to_string(i);
      payload.addFile(TStr(name.c_str()), TStr(), TStr(i % 2 ? "odd" : "even"));
    }
    return payload.write(TStr(output.c_str()));
  }

  int run(const std::string& command) const { return std::system(("cd '" + root + "' && " + command).c_str()); }
};

void setBytes(benchmark::State& state)
{
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * fileCount *
                          static_cast<std::int64_t>(fileBytes()));
}

void BM_PayloadPack(benchmark::State& state)
{
  Corpus& corpus = Corpus::get();
  for (auto _ : state)
    if (!corpus.pack(corpus.root + "/packed.exe")) state.SkipWithError("packing failed");
  setBytes(state);
}

void BM_TarCreate(benchmark::State& state)
{
  Corpus& corpus = Corpus::get();
  for (auto _ : state)
    if (corpus.run("tar -cf packed.tar -C src .") != 0) state.SkipWithError("tar -c failed");
  setBytes(state);
}

void BM_PayloadUnpack(benchmark::State& state)
{
  Corpus& corpus = Corpus::get();
  const std::string archive = corpus.root + "/unpack.exe", out = corpus.root + "/out-payload";
  if (!corpus.pack(archive)) state.SkipWithError("packing failed");
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    state.ResumeTiming();
    TPayload payload{TStr("mTjUyzQ")};
    if (!payload.open(TStr(archive.c_str())) || !payload.unpack(TStr(), TStr(out.c_str())))
      state.SkipWithError("unpacking failed");
  }
  setBytes(state);
}

void BM_TarExtract(benchmark::State& state)
{
  Corpus& corpus = Corpus::get();
  if (corpus.run("tar -cf extract.tar -C src .") != 0) state.SkipWithError("tar -c failed");
  const std::string out = corpus.root + "/out-tar";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    state.ResumeTiming();
    if (corpus.run("tar -xf extract.tar -C out-tar") != 0) state.SkipWithError("tar -x failed");
  }
  setBytes(state);
}

BENCHMARK(BM_PayloadPack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PayloadUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_TarExtract)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
