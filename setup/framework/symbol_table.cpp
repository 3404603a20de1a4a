#include "setup/framework/symbol_table.h"

#include <QStringList>

#include <cmath>
#include <limits>

TZecSymbolTable::TZecSymbolTable(const TZecSymbolTable& other)
{
  for (auto it = other.symbols_.cbegin(); it != other.symbols_.cend(); ++it)
    symbols_.insert(it.key(), copyOf(it.value()));
}

TZecSymbolTable& TZecSymbolTable::operator=(const TZecSymbolTable& other)
{
  if (this == &other) return *this;
  // Copy before freeing: `other` may live inside this table.
  QMap<QString, SZecSymbol> copies;
  for (auto it = other.symbols_.cbegin(); it != other.symbols_.cend(); ++it)
    copies.insert(it.key(), copyOf(it.value()));
  clear();
  symbols_ = copies;
  return *this;
}

TZecSymbolTable::~TZecSymbolTable() { clear(); }

void TZecSymbolTable::setDefined(const QString& name)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Defined;
  store(name, symbol);
}

void TZecSymbolTable::setBool(const QString& name, bool value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Bool;
  symbol.value.b = value;
  store(name, symbol);
}

void TZecSymbolTable::setInt(const QString& name, int value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Int;
  symbol.value.i = value;
  store(name, symbol);
}

void TZecSymbolTable::setDouble(const QString& name, double value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Double;
  symbol.value.d = new double(value);
  store(name, symbol);
}

void TZecSymbolTable::setQObject(const QString& name, QObject* value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::QObjectPtr;
  symbol.value.q = value;
  store(name, symbol);
}

void TZecSymbolTable::setObject(const QString& name, void* value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Object;
  symbol.value.o = value;
  store(name, symbol);
}

void TZecSymbolTable::setString(const QString& name, const QString& value)
{
  SZecSymbol symbol;
  symbol.type = SZecSymbol::String;
  symbol.value.s = new QString(value);
  store(name, symbol);
}

void TZecSymbolTable::setString(const QString& name, const char* value)
{
  setString(name, QString::fromLocal8Bit(value));
}

void TZecSymbolTable::setTable(const QString& name, TZecSymbolTable* table)
{
  if (!table) return;
  SZecSymbol symbol;
  symbol.type = SZecSymbol::Table;
  symbol.value.t = table;
  table->ref();
  store(name, symbol);
}

int TZecSymbolTable::type(const QString& name) const { return lookup(name).type; }

int TZecSymbolTable::intValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  switch (symbol.type) {
  case SZecSymbol::Bool: return symbol.value.b ? 1 : 0;
  case SZecSymbol::Int: return symbol.value.i;
  case SZecSymbol::Double: {
    const double value = std::trunc(*symbol.value.d);
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
  }
  case SZecSymbol::String: return symbol.value.s->toInt(nullptr, 10);
  default: return 0;
  }
}

double TZecSymbolTable::doubleValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  switch (symbol.type) {
  case SZecSymbol::Bool: return symbol.value.b ? 1 : 0;
  case SZecSymbol::Int: return symbol.value.i;
  case SZecSymbol::Double: return *symbol.value.d;
  case SZecSymbol::String: return symbol.value.s->toDouble();
  default: return 0;
  }
}

bool TZecSymbolTable::boolValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  switch (symbol.type) {
  case SZecSymbol::Defined: return true;
  case SZecSymbol::Bool: return symbol.value.b;
  case SZecSymbol::Int: return symbol.value.i != 0;
  case SZecSymbol::Double: return *symbol.value.d != 0;
  case SZecSymbol::QObjectPtr: return symbol.value.q != nullptr;
  case SZecSymbol::String: return !symbol.value.s->isEmpty();
  case SZecSymbol::Table: return symbol.value.t != nullptr;
  default: return false;
  }
}

QString TZecSymbolTable::stringValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  switch (symbol.type) {
  case SZecSymbol::Bool: return symbol.value.b ? QStringLiteral("true") : QStringLiteral("false");
  case SZecSymbol::Int: return QString::number(symbol.value.i);
  case SZecSymbol::Double: return QString::number(*symbol.value.d, 'g', 6);
  case SZecSymbol::QObjectPtr:
    return QStringLiteral("QObject instance at %1")
        .arg(reinterpret_cast<quintptr>(symbol.value.q), 16, 16, QLatin1Char(' '));
  case SZecSymbol::String: return *symbol.value.s;
  case SZecSymbol::Table: return QStringLiteral("Symbol Table");
  default: return QString();
  }
}

QObject* TZecSymbolTable::qobjectValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  return symbol.type == SZecSymbol::QObjectPtr ? symbol.value.q : nullptr;
}

void* TZecSymbolTable::objectValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  return symbol.type == SZecSymbol::Object ? symbol.value.o : nullptr;
}

TZecSymbolTable* TZecSymbolTable::tableValue(const QString& name) const
{
  const SZecSymbol symbol = lookup(name);
  return symbol.type == SZecSymbol::Table ? symbol.value.t : nullptr;
}

void TZecSymbolTable::remove(const QString& name)
{
  const Resolved resolved = resolve(name);
  if (!resolved.table) return;
  auto& symbols = const_cast<TZecSymbolTable*>(resolved.table)->symbols_;
  const auto it = symbols.find(resolved.key);
  if (it == symbols.end()) return;
  SZecSymbol symbol = it.value();
  symbols.erase(it);
  release(symbol);
}

void TZecSymbolTable::clear()
{
  QMap<QString, SZecSymbol> old;
  old.swap(symbols_);
  for (SZecSymbol& symbol : old) release(symbol);
}

void TZecSymbolTable::merge(const TZecSymbolTable& other)
{
  const QMap<QString, SZecSymbol> snapshot = other.symbols_;
  for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it) store(it.key(), copyOf(it.value()));
}

void TZecSymbolTable::deref()
{
  if (--refCount_ == 0) delete this;
}

// Walks the dotted name through nested tables: succeeds with the table that
// holds the last part when every earlier part names a table.
TZecSymbolTable::Resolved TZecSymbolTable::resolve(const QString& name) const
{
  const QStringList parts = name.split(QLatin1Char('.'));
  const TZecSymbolTable* table = this;
  qsizetype index = 0;
  for (;;) {
    if (parts.size() - index == 1) return {table, parts[index]};
    const auto it = table->symbols_.constFind(parts[index]);
    if (it == table->symbols_.cend() || it->type != SZecSymbol::Table) return {};
    table = it->value.t;
    ++index;
  }
}

SZecSymbol TZecSymbolTable::lookup(const QString& name) const
{
  const Resolved resolved = resolve(name);
  if (!resolved.table) return {};
  return resolved.table->symbols_.value(resolved.key);
}

void TZecSymbolTable::store(const QString& name, const SZecSymbol& symbol)
{
  const Resolved resolved = resolve(name);
  if (resolved.table && resolved.table != this)
    const_cast<TZecSymbolTable*>(resolved.table)->insertOwned(resolved.key, symbol);
  else
    insertOwned(name, symbol);
}

void TZecSymbolTable::insertOwned(const QString& key, const SZecSymbol& symbol)
{
  const auto it = symbols_.find(key);
  if (it == symbols_.end()) {
    symbols_.insert(key, symbol);
    return;
  }
  SZecSymbol old = it.value();
  it.value() = symbol;
  release(old);
}

SZecSymbol TZecSymbolTable::copyOf(const SZecSymbol& symbol)
{
  SZecSymbol copy = symbol;
  switch (symbol.type) {
  case SZecSymbol::Double: copy.value.d = new double(*symbol.value.d); break;
  case SZecSymbol::String: copy.value.s = new QString(*symbol.value.s); break;
  case SZecSymbol::Table: symbol.value.t->ref(); break;
  default: break;
  }
  return copy;
}

void TZecSymbolTable::release(SZecSymbol& symbol)
{
  switch (symbol.type) {
  case SZecSymbol::Double: delete symbol.value.d; break;
  case SZecSymbol::String: delete symbol.value.s; break;
  case SZecSymbol::Table: symbol.value.t->deref(); break;
  default: break;
  }
  symbol = SZecSymbol();
}
