#pragma once
// A debug channel whose output the tests read back. One per code, provided
// to voSupport::Debug on first use and kept for the whole test run, since the
// debug instance keeps pointing at it.

#include "corekit/debug.h"
#include "platform/basekit/io_stream.h"
#include "platform/basekit/ostream.h"

#include <map>
#include <memory>
#include <string>

class CapturedChannel {
public:
  static CapturedChannel& of(voSupport::DebugCode code)
  {
    static std::map<voSupport::DebugCode, std::unique_ptr<CapturedChannel>> captures;
    auto& capture = captures[code];
    if (!capture) {
      capture.reset(new CapturedChannel);
      voSupport::Debug::getInstance().provideChannel(code, &capture->channel_);
    }
    return *capture;
  }

  // The text printed since the last take.
  std::string take()
  {
    std::string text;
    for (const auto& block : stream_.blocks())
      text.append(block.begin(), block.end());
    stream_.openForWrite();
    return text;
  }

private:
  CapturedChannel() { stream_.openForWrite(); }

  zeOS::MemoryIOStream stream_;
  zeOS::OStream out_{stream_};
  zeOS::DebugChannel channel_{"capture", false, &out_};
};
