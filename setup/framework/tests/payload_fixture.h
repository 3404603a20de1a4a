#pragma once
// The payload tests' fixture: a stand-in stub, a packer over the test's
// source folder, little-endian field access and the layout of an archive
// whose trailer is its last 76 bytes, for crafting damaged archives.

#include "setup/framework/payload_format.h"
#include "setup/framework/tpayload.h"
#include "setup/testing/setup_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace quillon::test {


inline const char* const archiveName = "mTjUyzQ";

// The bytes of a small stand-in stub: text around a 48-byte marker field.
inline QByteArray stubBytes()
{
  QByteArray field(48, '\0');
  const QByteArray marker = QByteArray::fromStdString(payloadMarkerText());
  std::memcpy(field.data(), marker.constData(), static_cast<std::size_t>(marker.size()));
  return "STUB-HEAD:" + field + ":STUB-TAIL";
}

inline std::uint32_t u32At(const QByteArray& bytes, qsizetype at)
{
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

inline void setU32(QByteArray& bytes, qsizetype at, std::uint32_t value)
{
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// Where the parts of an archive whose trailer is its last 76 bytes lie.
struct Layout {
  qsizetype trailer, directory, groups;
  explicit Layout(const QByteArray& archive)
  {
    trailer = archive.size() - payloadTrailerSize;
    directory = trailer - u32At(archive, trailer + 24);
    groups = trailer + static_cast<std::int32_t>(u32At(archive, trailer + 32));
  }
};

class PayloadTest : public SetupTest {
protected:
  PayloadTest() { QDir().mkpath(path("src")); }

  QString src(const QString& name) const { return path("src/" + name); }

  void writeFile(const QString& file, const QByteArray& bytes) const
  {
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }

  // A packer over the source folder with the stand-in stub.
  std::unique_ptr<TPayload> packer()
  {
    writeFile(src("stub.bin"), stubBytes());
    auto payload = std::make_unique<TPayload>(TStr(archiveName));
    payload->setSearchPath(TStr(src("")));
    payload->setStubName(TStr("stub.bin"));
    return payload;
  }

  // Two groups: g (files one and two), h (file three); four bytes of
  // custom data.
  QByteArray smallArchive()
  {
    writeFile(src("one"), "111");
    writeFile(src("two"), "22");
    writeFile(src("three"), "3");
    auto payload = packer();
    EXPECT_TRUE(payload->addGroup(TStr("g"), TStr("gd"), TStr()));
    EXPECT_TRUE(payload->addGroup(TStr("h"), TStr(), TStr()));
    EXPECT_TRUE(payload->addFile(TStr("one"), TStr(), TStr("g")));
    EXPECT_TRUE(payload->addFile(TStr("two"), TStr(), TStr("g")));
    EXPECT_TRUE(payload->addFile(TStr("three"), TStr(), TStr("h")));
    payload->setCustomData(TStr("cust"), 4);
    EXPECT_TRUE(payload->write(TStr(path("small.exe"))));
    return readAll(path("small.exe"));
  }

  // Opens `bytes` written to a file; the TPayload for further calls.
  std::unique_ptr<TPayload> openBytes(const QByteArray& bytes)
  {
    writeFile(path("archive.exe"), bytes);
    auto payload = std::make_unique<TPayload>(TStr(archiveName));
    payload->open(TStr(path("archive.exe")));
    return payload;
  }
};

}  // namespace quillon::test
