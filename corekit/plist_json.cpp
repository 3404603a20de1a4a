#include "corekit/plist_json.h"

#include "platform/basekit/file.h"
#include "platform/basekit/io_stream.h"
#include "platform/basekit/ostream.h"

#include <cmath>
#include <string>

namespace voPLST {

namespace {

class JSONWriter {
public:
  explicit JSONWriter(zeOS::OStream& out) : out_(out) {}

  // The value and the final line feed.
  void writeText(const Item* value)
  {
    if (value)
      writeValue(*value);
    else
      out_.put(zeString::CString("{}"));
    out_.put('\n');
  }

private:
  enum Token { None, BeginObject, EndObject, BeginArray, EndArray, Separator, KeySeparator };
  enum Container { Object, Array };

  void writeValue(const Item& item)
  {
    if (auto* b = dynamic_cast<const Bool*>(&item))
      out_.put(zeString::CString(b->value() ? "true" : "false"));
    else if (auto* d = dynamic_cast<const Double*>(&item))
      writeNumber(d->value());
    else if (auto* s = dynamic_cast<const String*>(&item))
      writeString(s->value());
    else if (auto* a = dynamic_cast<const voPLST::Array*>(&item))
      writeArray(*a);
    else if (auto* o = dynamic_cast<const Dictionary*>(&item))
      writeObject(*o);
  }

  void writeElement(const ze::Reference<Item>& item)
  {
    if (item)
      writeValue(*item);
    else
      out_.put(zeString::CString("null"));
  }

  void writeNumber(double x)
  {
    if (std::isfinite(x))
      out_.format("%g", x);
    else
      out_.put(zeString::CString("null"));
  }

  void writeString(const zeString::CString& text)
  {
    out_.put('"');
    for (char c : text.view()) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        out_.put('\\');
        out_.put(c);
      } else if (byte < 0x20) {
        out_.format("\\u%04x", byte);
      } else {
        out_.put(c);
      }
    }
    out_.put('"');
  }

  void writeArray(const voPLST::Array& array)
  {
    token(BeginArray);
    const auto& items = array.array();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (i > 0) token(Separator);
      writeElement(items[i]);
    }
    token(EndArray);
  }

  void writeObject(const Dictionary& dictionary)
  {
    token(BeginObject);
    bool first = true;
    for (const auto& [key, value] : dictionary.dictionary()) {
      if (!first) token(Separator);
      first = false;
      writeString(key);
      token(KeySeparator);
      writeElement(value);
    }
    token(EndObject);
  }

  void token(Token t)
  {
    switch (t) {
    case BeginObject:
      out_.put('{');
      indent_.append(4, ' ');
      newline();
      stack_.push_back(Object);
      break;
    case EndObject:
      indent_.resize(indent_.size() - 4);
      newline();
      out_.put('}');
      stack_.pop_back();
      break;
    case BeginArray:
      out_.put('[');
      stack_.push_back(Array);
      break;
    case EndArray:
      out_.put(']');
      stack_.pop_back();
      break;
    case Separator:
      out_.put(',');
      if (previous_ == EndObject || previous_ == EndArray || stack_.back() == Object)
        newline();
      else
        out_.put(' ');
      break;
    case KeySeparator:
      out_.put(zeString::CString(": "));
      break;
    case None:
      break;
    }
    previous_ = t;
  }

  void newline()
  {
    out_.put('\n');
    out_.put(zeString::CString(indent_.c_str()));
  }

  zeOS::OStream& out_;
  Token previous_ = None;
  std::string indent_;
  ze::vector<Container> stack_;
};

}  // namespace

bool outputJSON(const zeString::IString& path, ze::Reference<const Item> value)
{
  zeOS::File file{zeOS::Filename(path)};
  if (file.open(zeOS::File::Mode::Write).failed()) return false;
  zeOS::OStream out(file);
  JSONWriter(out).writeText(value.get());
  out.flush();
  if (out.error().failed()) return false;
  out.attach(nullptr);
  return file.close().isOk();
}

zeString::CString asJSON(ze::Reference<const Item> value)
{
  if (!value) return zeString::CString("{}");
  zeOS::MemoryIOStream memory;
  memory.openForWrite();
  {
    zeOS::OStream out(memory);
    JSONWriter(out).writeText(value.get());
    out.flush();
  }
  memory.close();
  std::string text;
  text.reserve(memory.size());
  for (const auto& block : memory.blocks()) text.append(block.begin(), block.end());
  return zeString::CString(std::move(text));
}

}  // namespace voPLST
