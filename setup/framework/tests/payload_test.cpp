#include "setup/framework/payload_format.h"
#include "setup/framework/tests/payload_fixture.h"
#include "setup/framework/tpayload.h"
#include "setup/testing/debug_capture.h"
#include "testing/source_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using quillon::test::archiveName;
using quillon::test::DebugCapture;
using quillon::test::Layout;
using quillon::test::PayloadTest;
using quillon::test::setU32;
using quillon::test::stubBytes;
using quillon::test::u32At;

TEST_F(PayloadTest, RoundTripOfGroupsWithSubDirectoriesAndAParent)
{
  const QByteArray readme = "read me\n", tool(70000, 't'), lib = QByteArray(1000, '\x80') + "lib";
  writeFile(src("readme.txt"), readme);
  writeFile(src("bin/tool.bin"), tool);
  writeFile(src("elsewhere/lib.so"), lib);
  writeFile(src("empty"), "");
  auto payload = packer();
  ASSERT_TRUE(payload->addGroup(TStr("core"), TStr("bin"), TStr()));
  ASSERT_TRUE(payload->addGroup(TStr("plugins"), TStr("lib"), TStr("core")));
  ASSERT_TRUE(payload->addGroup(TStr("docs"), TStr("doc"), TStr()));
  ASSERT_TRUE(payload->addFile(TStr("readme"), TStr("readme.txt"), TStr("docs")));
  ASSERT_TRUE(payload->addFile(TStr("tool"), TStr("bin\\tool.bin"), TStr("core")));
  ASSERT_TRUE(payload->addFile(TStr("lib"), TStr(src("elsewhere/lib.so")), TStr("plugins")));
  ASSERT_TRUE(payload->addFile(TStr("empty"), TStr(), TStr("docs")));
  ASSERT_TRUE(payload->write(TStr(path("setup.exe")))) << payload->lastError();

  const QByteArray archive = readAll(path("setup.exe"));
  const QByteArray patched = "__iNtErNaLoFfSeT:" + QByteArray::number(archive.size() - payloadTrailerSize);
  EXPECT_EQ(archive.indexOf(patched), 10) << "the stub's marker holds the trailer's offset";
  EXPECT_EQ(archive.left(10), "STUB-HEAD:");

  // The group records as written, back to back: each one's next (at byte
  // 556, relative) leads to the following record, and the last one's is 0.
  const Layout at(archive);
  for (std::uint32_t g = 0; g < 3; ++g) {
    const qsizetype record = at.groups + static_cast<qsizetype>(g * payloadGroupSize);
    EXPECT_EQ(u32At(archive, record), payloadGroupSize) << g;
    EXPECT_EQ(u32At(archive, record + 556), g < 2 ? payloadGroupSize : 0u) << "next of group record " << g;
  }

  TPayload reader{TStr(archiveName)};
  ASSERT_TRUE(reader.open(TStr(path("setup.exe")))) << reader.lastError();
  EXPECT_EQ(reader.fileCount(), 4);
  EXPECT_EQ(reader.groupCount(), 3);
  EXPECT_EQ(reader.groupFileCount(TStr("docs")), 2);
  EXPECT_EQ(reader.size(TStr(), 1), readme.size() + tool.size() + lib.size());
  EXPECT_EQ(reader.size(TStr("core"), 1), tool.size());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(reader.readFile(TStr("readme")).data()), readme.size()), readme);
  EXPECT_FALSE(reader.readFile(TStr("nothing")).valid());

  std::vector<QString> progress;
  static std::vector<QString>* sink = nullptr;
  sink = &progress;
  reader.setLogCallback([](void*, int, const char* format, std::va_list arguments) {
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    sink->push_back(QString::fromUtf8(line));
  });
  ASSERT_TRUE(reader.unpack(TStr(), TStr(path("out")))) << reader.lastError();
  EXPECT_EQ(readAll(path("out/doc/readme.txt")), readme);
  EXPECT_EQ(readAll(path("out/bin/tool.bin")), tool);
  EXPECT_EQ(readAll(path("out/bin/lib/lib.so")), lib);
  EXPECT_TRUE(QFileInfo(path("out/doc/empty")).isFile());
  EXPECT_EQ(QFileInfo(path("out/doc/empty")).size(), 0);
  EXPECT_NE(std::find(progress.begin(), progress.end(),
                      "payload unpacking file: readme.txt to " + path("out/doc/readme.txt")),
            progress.end());
  EXPECT_NE(std::find(progress.begin(), progress.end(), "filename tail:lib.so"), progress.end());
}

// The first marker of the stub gets the trailer's offset, wherever the copy's
// blocks cut it; a stub without one is packed unchanged.
TEST_F(PayloadTest, FirstMarkerOfTheStubIsPatchedAcrossBlocks)
{
  const QByteArray field = stubBytes().mid(10, 48);
  writeFile(src("data"), "data");
  struct Case {
    QByteArray stub;
    qsizetype patchedAt;  // -1: no marker
  };
  const QByteArray straddling = QByteArray(65536 - 5, 'x') + field + "tail";
  for (const Case& c : {Case{field, 0}, Case{straddling, 65536 - 5}, Case{QByteArray(70000, 'y') + field, 70000},
                        Case{field + "mid" + field, 0}, Case{QByteArray("no marker here"), -1}}) {
    writeFile(src("stub.bin"), c.stub);
    TPayload payload{TStr(archiveName)};
    payload.setSearchPath(TStr(src("")));
    payload.setStubName(TStr("stub.bin"));
    ASSERT_TRUE(payload.addFile(TStr("data"), TStr(), TStr()));
    ASSERT_TRUE(payload.write(TStr(path("marked.exe"))));
    const QByteArray archive = readAll(path("marked.exe"));
    QByteArray expected = c.stub;
    if (c.patchedAt >= 0) {
      const QByteArray offset = QByteArray::number(archive.size() - payloadTrailerSize);
      expected.replace(c.patchedAt + 17, offset.size(), offset);
    }
    EXPECT_EQ(archive.left(c.stub.size()), expected) << c.patchedAt;
  }
}

TEST_F(PayloadTest, AppendedBytesHideTheTrailerFromAProgramWhoseMarkerIsZero)
{
  QByteArray archive = smallArchive();
  EXPECT_TRUE(openBytes(archive)->isLoaded());
  archive += "appended signature";
  const auto payload = openBytes(archive);
  EXPECT_FALSE(payload->isLoaded());
  EXPECT_EQ(payload->lastError(), 1004) << "this test program's own marker still reads 0";
}

// The stub program finds its archive through its patched marker, also with
// bytes behind the trailer; with its marker unpatched it finds none.
TEST_F(PayloadTest, PackedStubProgramFindsItsOwnArchive)
{
  const QFileInfo stub(QString::fromStdString(quillon::test::binaryPath(PAYLOAD_STUB)));
  writeFile(src("hello.txt"), "hello from the archive");
  TPayload payload{TStr(archiveName)};
  payload.setSearchPath(TStr(stub.absolutePath() + ";" + src("")));
  payload.setStubName(TStr(stub.fileName()));
  ASSERT_TRUE(payload.addFile(TStr("hello.txt"), TStr(), TStr()));
  payload.setCustomData(TStr("custom text"), 64);
  ASSERT_TRUE(payload.write(TStr(path("packed")))) << payload.lastError();

  const QByteArray original = readAll(stub.absoluteFilePath());
  const QByteArray packed = readAll(path("packed")) + QByteArray(1000, 'S');
  const auto run = [&](const QByteArray& program) {
    writeFile(path("child"), program);
    QFile::setPermissions(path("child"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess child;
    child.start(path("child"), {QStringLiteral("hello.txt")});
    EXPECT_TRUE(child.waitForFinished(30000));
    return child.readAllStandardOutput();
  };
  EXPECT_EQ(run(packed), "0\ncustom text\nhello from the archive\n");
  EXPECT_EQ(run(original + packed.mid(original.size())), "1004\n\n\n");
}

TEST_F(PayloadTest, FieldLimitsTextRulesAndModes)
{
  const std::string name29(29, 'n'), name30(30, 'm');
  writeFile(src("plain"), "p");
  writeFile(src("empty"), "");
  writeFile(src("after"), "after");
  auto payload = packer();
  ASSERT_TRUE(payload->addGroup(TStr(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e")), TStr(), TStr(), 0));
  ASSERT_TRUE(payload->addGroup(TStr("moded"), TStr(), TStr(), 0644));
  ASSERT_TRUE(payload->addFile(TStr(name29.c_str()), TStr("plain"), TStr("moded")));
  ASSERT_TRUE(payload->addFile(TStr(name30.c_str()), TStr("plain"), TStr("moded")));
  ASSERT_TRUE(payload->addFile(TStr(QString::fromUtf8("\xC3\xA9.txt")), TStr("plain"),
                               TStr(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"))));
  ASSERT_TRUE(payload->addFile(TStr("a"), TStr("empty"), TStr("moded")));
  ASSERT_TRUE(payload->addFile(TStr("b"), TStr("after"), TStr("moded")));
  ASSERT_TRUE(payload->write(TStr(path("fields.exe"))));

  TPayload reader{TStr(archiveName)};
  ASSERT_TRUE(reader.open(TStr(path("fields.exe"))));
  payload_t& context = reader.context();
  EXPECT_NE(context.files.find(name29), nullptr) << "29 bytes fit a name field";
  EXPECT_EQ(context.files.find(name30), nullptr);
  EXPECT_NE(context.files.find(""), nullptr) << "30 bytes leave the field all zero";
  EXPECT_NE(context.files.find("??.txt"), nullptr) << "file names read as 7-bit text";
  EXPECT_EQ(reader.size(TStr(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e"))), 1) << "group names read as UTF-8";
  const payload_file_t* empty = context.files.find("a");
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->dataSize, 0u);
  EXPECT_EQ(empty->dataOffset, context.files.find("b")->dataOffset) << "a 0-byte file has the next file's offset";
  EXPECT_EQ(context.groups.find(QString::fromUtf8("Gr\xC3\xBC\xC3\x9F" "e").toStdString())->mode, 33261u);
  EXPECT_EQ(context.groups.find("moded")->mode, 0644u);
}

TEST_F(PayloadTest, ResultCodesAndNameRules)
{
  writeFile(src("f"), QByteArray(5000, 'f'));
  writeFile(src("both.txt"), "file");
  writeFile(src("inner.txt"), "inner");
  auto payload = packer();
  EXPECT_TRUE(payload->addFile(TStr("f"), TStr(), TStr()));
  EXPECT_FALSE(payload->addFile(TStr("f"), TStr(), TStr()));
  EXPECT_EQ(payload->lastError(), 1005);
  EXPECT_FALSE(payload->addGroup(TStr("default"), TStr(), TStr()));
  EXPECT_EQ(payload->lastError(), 1005);
  EXPECT_TRUE(payload->addGroup(TStr("both"), TStr(), TStr()));
  EXPECT_TRUE(payload->addFile(TStr("both"), TStr("both.txt"), TStr("other")));
  EXPECT_TRUE(payload->addFile(TStr("inner"), TStr("inner.txt"), TStr("both")));
  EXPECT_FALSE(payload->unpack(TStr(), TStr(path("out"))));
  EXPECT_EQ(payload->lastError(), 1007) << "nothing loaded";
  ASSERT_TRUE(payload->write(TStr(path("codes.exe"))));
  QDir().mkpath(path("out"));

  TPayload reader{TStr(archiveName)};
  EXPECT_EQ(reader.size(TStr()), 0);
  ASSERT_TRUE(reader.open(TStr(path("codes.exe"))));
  EXPECT_EQ(reader.size(TStr("f"), 1024), 4);
  EXPECT_EQ(reader.size(TStr("unknown"), 1024), 0);
  EXPECT_FALSE(reader.unpack(TStr("unknown"), TStr(path("out"))));
  EXPECT_EQ(reader.lastError(), 1001);
  EXPECT_TRUE(reader.unpack(TStr("both"), TStr()));
  EXPECT_TRUE(QFile::exists(path("out/both.txt"))) << "the remembered directory";
  EXPECT_FALSE(QFile::exists(path("out/inner.txt"))) << "a name that is a file unpacks the file only";
  EXPECT_TRUE(reader.unpack(TStr("both"), TStr()));

  TPayload missing{TStr(archiveName)};
  DebugCapture capture;
  DebugCapture::lines().clear();
  EXPECT_FALSE(missing.open(TStr(path("no-such.exe"))));
  EXPECT_EQ(missing.lastError(), 1006);
  EXPECT_EQ(DebugCapture::lines(), QStringList{"Could not open payload file"});
}

TEST_F(PayloadTest, RemoveTakesBackOnlyWhatUnpackingCreated)
{
  writeFile(src("keep.txt"), "new");
  writeFile(src("made.txt"), "made");
  writeFile(src("deep.txt"), "deep");
  auto payload = packer();
  ASSERT_TRUE(payload->addGroup(TStr("top"), TStr("top"), TStr()));
  ASSERT_TRUE(payload->addGroup(TStr("deep"), TStr("a/b"), TStr("top")));
  ASSERT_TRUE(payload->addGroup(TStr("busy"), TStr("busy"), TStr()));
  ASSERT_TRUE(payload->addFile(TStr("keep"), TStr("keep.txt"), TStr("top")));
  ASSERT_TRUE(payload->addFile(TStr("made"), TStr("made.txt"), TStr("busy")));
  ASSERT_TRUE(payload->addFile(TStr("deep"), TStr("deep.txt"), TStr("deep")));
  ASSERT_TRUE(payload->write(TStr(path("remove.exe"))));

  writeFile(path("out/top/keep.txt"), "old");  // there before unpacking
  QDir().mkpath(path("out/empty-before"));
  TPayload reader{TStr(archiveName)};
  ASSERT_TRUE(reader.open(TStr(path("remove.exe"))));
  ASSERT_TRUE(reader.unpack(TStr(), TStr(path("out"))));
  EXPECT_EQ(readAll(path("out/top/keep.txt")), "new");
  writeFile(path("out/busy/user.txt"), "the user's");  // into a directory unpacking made

  EXPECT_TRUE(reader.remove(TStr(), TStr()));
  EXPECT_EQ(readAll(path("out/top/keep.txt")), "new") << "a file that existed survives";
  EXPECT_FALSE(QFile::exists(path("out/busy/made.txt")));
  EXPECT_FALSE(QFile::exists(path("out/top/a/b/deep.txt")));
  EXPECT_FALSE(QFileInfo::exists(path("out/top/a"))) << "made and empty: gone";
  EXPECT_TRUE(QFileInfo::exists(path("out/top"))) << "not made by unpacking";
  EXPECT_TRUE(QFileInfo::exists(path("out/busy/user.txt"))) << "made but not empty: kept";
  EXPECT_TRUE(QFileInfo::exists(path("out/empty-before"))) << "never made by unpacking";
}

TEST_F(PayloadTest, CustomDataIsRewrittenInPlace)
{
  smallArchive();
  TPayload payload{TStr(archiveName)};
  payload.setCustomData(TStr("new!"), 0);
  ASSERT_TRUE(payload.writeCustomData(TStr(path("small.exe"))));
  ASSERT_TRUE(payload.open(TStr(path("small.exe"))));
  EXPECT_EQ(payload.customData(), TStr("new!"));
  payload.setCustomData(TStr("longer text"), 0);
  EXPECT_FALSE(payload.writeCustomData(TStr(path("small.exe"))));
  EXPECT_EQ(payload.lastError(), 1006);
}

// Malformed archives fail with 1004 or 1006 and leave nothing loaded; none
// crashes, hangs or allocates what it claims.
TEST_F(PayloadTest, MalformedArchivesAreRefused)
{
  const QByteArray good = smallArchive();
  const Layout at(good);
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
    int result;
  };
  const std::vector<Case> cases = {
      {"truncated below a trailer", [](QByteArray& a) { a.truncate(50); }, 1004},
      {"last byte missing", [](QByteArray& a) { a.chop(1); }, 1004},
      {"8-character magic", [&](QByteArray& a) { a[at.trailer + 7] = 'X'; }, 1004},
      {"directory larger than the file", [&](QByteArray& a) { setU32(a, at.trailer + 24, 0xFFFFFF00); }, 1006},
      {"custom area larger than the directory",
       [&](QByteArray& a) { setU32(a, at.trailer + 40, u32At(a, at.trailer + 24) + 1); }, 1006},
      {"oversized file count", [&](QByteArray& a) { setU32(a, at.trailer + 16, 0x7FFFFFFF); }, 1006},
      {"oversized group count", [&](QByteArray& a) { setU32(a, at.trailer + 20, 0xFFFFFFFF); }, 1006},
      {"group offset past the trailer", [&](QByteArray& a) { setU32(a, at.trailer + 32, 8); }, 1006},
      {"group chain loops", [&](QByteArray& a) { setU32(a, at.groups + 556, 0); }, 1006},
      {"file chain loops", [&](QByteArray& a) { setU32(a, at.groups + 560, 3); }, 1006},
      {"first file before the directory",
       [&](QByteArray& a) { setU32(a, at.groups + 552, static_cast<std::uint32_t>(-0x100000)); }, 1006},
      {"file data past the end", [&](QByteArray& a) { setU32(a, at.directory + 72, 0xFFFFFF00); }, 1006},
      {"file data size past the end", [&](QByteArray& a) { setU32(a, at.directory + 76, 0x7FFFFFFF); }, 1006},
      {"file data inside the stub", [&](QByteArray& a) { setU32(a, at.directory + 72, 0); }, 1006},
      {"file record of a wrong size", [&](QByteArray& a) { setU32(a, at.directory, 351); }, 1006},
      {"group record of a wrong version", [&](QByteArray& a) { a[at.groups + 4] = 2; }, 1006},
      {"group data size not adding up",
       [&](QByteArray& a) { setU32(a, at.groups + 568, u32At(a, at.groups + 568) + 1); }, 1006},
      {"data size not adding up", [&](QByteArray& a) { setU32(a, at.trailer + 28, 7); }, 1006},
      {"data size larger than the file", [&](QByteArray& a) { setU32(a, at.trailer + 28, 0xFFFFFFF0); }, 1006},
      {"fewer files counted than the groups hold", [&](QByteArray& a) { setU32(a, at.trailer + 16, 2); }, 1006},
  };
  ASSERT_TRUE(openBytes(good)->isLoaded());
  for (const Case& c : cases) {
    QByteArray bad = good;
    c.damage(bad);
    const auto payload = openBytes(bad);
    EXPECT_FALSE(payload->isLoaded()) << c.what;
    EXPECT_EQ(payload->lastError(), c.result) << c.what;
    EXPECT_EQ(payload->fileCount(), 0) << c.what;
  }
}

// Nothing is written outside the extraction directory, whatever the records
// say; a file whose group is missing is skipped with a message.
TEST_F(PayloadTest, HostilePathsAndGroupsAreRefused)
{
  writeFile(src("x.txt"), "x");
  auto payload = packer();
  ASSERT_TRUE(payload->addGroup(TStr("up"), TStr("../escape"), TStr()));
  ASSERT_TRUE(payload->addGroup(TStr("abs"), TStr(path("absolute")), TStr()));
  ASSERT_TRUE(payload->addGroup(TStr("p"), TStr("p"), TStr("q")));
  ASSERT_TRUE(payload->addGroup(TStr("q"), TStr("q"), TStr("p")));
  ASSERT_TRUE(payload->addGroup(TStr("orphan"), TStr("o"), TStr("nosuch")));
  const TStr source(src("x.txt"));
  for (const char* group : {"up", "abs", "p", "orphan", "ok", "nogroup"})
    ASSERT_TRUE(payload->addFile(TStr((std::string("in-") + group).c_str()), source,
                                 TStr(std::string(group) == "nogroup" ? "ok" : group)));
  ASSERT_TRUE(payload->write(TStr(path("hostile.exe"))));

  // The file "in-ok" gets the stored path "a/.."; "in-nogroup" a group no
  // record has.
  QByteArray archive = readAll(path("hostile.exe"));
  const Layout at(archive);
  for (qsizetype record = at.directory; record < at.groups; record += payloadFileSize) {
    const QByteArray name = archive.mid(record + 8, 32);
    if (name.startsWith(QByteArray("in-ok\0", 6))) archive.replace(record + 96, 5, QByteArray("a/..\0", 5));
    if (name.startsWith(QByteArray("in-nogroup\0", 11))) archive.replace(record + 40, 4, QByteArray("zzz\0", 4));
  }
  const auto reader = openBytes(archive);
  ASSERT_TRUE(reader->isLoaded()) << reader->lastError();

  QDir().mkpath(path("out/x"));
  DebugCapture capture;
  struct Case {
    const char* name;
    const char* message;
  };
  for (const Case& c : {Case{"up", "Payload sub-directory leaves the extraction directory: ../escape"},
                        Case{"abs", "Payload sub-directory leaves the extraction directory: "},
                        Case{"p", "Payload group chain loops: "}, Case{"ok", "Payload stored path names no file: a/.."},
                        Case{"nogroup", "Payload file has no group: in-nogroup"}}) {
    DebugCapture::lines().clear();
    EXPECT_FALSE(reader->unpack(TStr((std::string("in-") + c.name).c_str()), TStr(path("out/x")))) << c.name;
    EXPECT_EQ(reader->lastError(), 1006) << c.name;
    ASSERT_FALSE(DebugCapture::lines().isEmpty()) << c.name;
    EXPECT_TRUE(DebugCapture::lines().first().startsWith(c.message)) << DebugCapture::lines().first().toStdString();
  }
  DebugCapture::lines().clear();
  EXPECT_TRUE(reader->unpack(TStr("orphan"), TStr()));
  EXPECT_EQ(DebugCapture::lines(), QStringList{"Payload group does not exist :nosuch"});
  EXPECT_TRUE(QFile::exists(path("out/x/o/x.txt"))) << "the group still adds its own sub-directory";
  EXPECT_TRUE(reader->unpack(TStr(), TStr())) << "single failures do not fail the whole";
  EXPECT_FALSE(QFileInfo::exists(path("out/escape")));
  EXPECT_FALSE(QFileInfo::exists(path("absolute")));
  EXPECT_EQ(QDir(path("out/x")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"o"});
}

// Offsets are 32 bits: a payload beyond 4 GiB is refused, not wrapped.
TEST_F(PayloadTest, PayloadBeyondFourGibibytesIsRefused)
{
  QFile big(src("big.bin"));
  ASSERT_TRUE(big.open(QIODevice::WriteOnly));
  ASSERT_TRUE(big.resize(qint64{1} << 32));  // sparse: nothing is written
  big.close();
  auto payload = packer();
  ASSERT_TRUE(payload->addFile(TStr("big"), TStr("big.bin"), TStr()));
  DebugCapture capture;
  EXPECT_FALSE(payload->write(TStr(path("big.exe"))));
  EXPECT_EQ(payload->lastError(), 1006);
  EXPECT_FALSE(QFile::exists(path("big.exe")));
}

}  // namespace
