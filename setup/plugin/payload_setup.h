#pragma once
// The setup file carried inside the payload, read before anything else is
// unpacked (the pages that come before the unpack page need it). The file
// is outside data: a malformed one gives nothing. Interface thread only.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TPayload;
class TZecXmlNode;

// Unpacks the payload entries `entries` (the setup file's entry "config"
// first) into `dir`, reads the <setup> element of dir's "setup.xml", hands
// it to `readMore` (may be empty) while the entries are there, and removes
// the entries again. Logs each step; null when an entry does not unpack or
// the file holds no <setup>.
std::unique_ptr<TZecXmlNode> stpReadPayloadSetup(TPayload& payload, const QString& dir, const QStringList& entries,
                                                 const std::function<void(TZecXmlNode*)>& readMore = {});
