#include "platform/reskit/lua_string_bounds.h"

#include "platform/reskit/lua_budget.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdlib>
#include <cstring>

// Everything here runs as Lua C functions, and a Lua error leaves them by
// longjmp: they hold no object that needs destroying.
//
// The matcher follows the pattern language of Lua 5.1 item by item (the
// results, errors and corner cases of the library it replaces: a pattern
// ends at its first zero byte, gmatch takes '^' literally, find's init is
// clamped to the subject), and adds a step count and a nesting bound.

namespace voRES {

namespace {

constexpr char escape = '%';
constexpr const char* specials = "^$*+?.([%-";
constexpr int maxCaptures = 32;
constexpr int maxNesting = 200;
constexpr long long minimumCallSteps = 100'000;
constexpr long long maximumCallSteps = 1'000'000'000'000;
// A matcher step costs about as much as this many Lua instructions.
constexpr long long unitsPerStep = 4;
// Bytes made by rep per unit of work.
constexpr long long bytesPerUnit = 8;
constexpr std::ptrdiff_t captureUnfinished = -1;
constexpr std::ptrdiff_t capturePosition = -2;

struct Capture {
  const char* init;
  std::ptrdiff_t length;
};

struct MatchState {
  lua_State* L;
  const char* subjectStart;
  const char* subjectEnd;
  int level;    // captures begun
  int nesting;  // matcher calls open
  long long steps;
  long long charged;  // steps already charged to the run
  long long stepLimit;  // the call's cap, or the run's budget when nearer
  Capture capture[maxCaptures];
};

int uchar(char c) { return static_cast<unsigned char>(c); }

// --- the work of one call ---------------------------------------------------

void prepareMatch(MatchState& ms, lua_State* L, const char* subject, std::size_t subjectLength,
                  std::size_t patternLength)
{
  ms.L = L;
  ms.subjectStart = subject;
  ms.subjectEnd = subject + subjectLength;
  ms.level = 0;
  ms.nesting = 0;
  ms.steps = 0;
  ms.charged = 0;
  const double product = 4.0 * (double(subjectLength) + 1) * (double(patternLength) + 1);
  const long long callLimit =
      std::max(minimumCallSteps, product > double(maximumCallSteps) ? maximumCallSteps : (long long)product);
  ms.stepLimit = std::min(callLimit, luaWorkLeft(L) / unitsPerStep);
}

// Charges the steps taken so far to the run (which raises when it is spent).
void settleSteps(MatchState& ms)
{
  chargeLuaWork(ms.L, unitsPerStep * (ms.steps - ms.charged));
  ms.charged = ms.steps;
}

[[noreturn]] void refuseWork(MatchState& ms)
{
  settleSteps(ms);  // raises when the run's budget, not the call's cap, ran out
  luaL_error(ms.L, "pattern too complex");
  std::abort();  // luaL_error does not return
}

void takeSteps(MatchState& ms, long long count)
{
  ms.steps += count;
  if (ms.steps > ms.stepLimit) refuseWork(ms);
}

// --- single-character classes -----------------------------------------------

bool matchClass(int c, int cl)
{
  bool result;
  switch (std::tolower(cl)) {
  case 'a': result = std::isalpha(c); break;
  case 'c': result = std::iscntrl(c); break;
  case 'd': result = std::isdigit(c); break;
  case 'l': result = std::islower(c); break;
  case 'p': result = std::ispunct(c); break;
  case 's': result = std::isspace(c); break;
  case 'u': result = std::isupper(c); break;
  case 'w': result = std::isalnum(c); break;
  case 'x': result = std::isxdigit(c); break;
  case 'z': result = (c == 0); break;
  default: return cl == c;
  }
  return std::isupper(cl) ? !result : result;
}

// `p` at the '[' of a set, `last` at its ']'.
bool matchBracketClass(int c, const char* p, const char* last)
{
  bool found = true;
  if (p[1] == '^') {
    found = false;
    ++p;
  }
  while (++p < last) {
    if (*p == escape) {
      ++p;
      if (matchClass(c, uchar(*p))) return found;
    } else if (p[1] == '-' && p + 2 < last) {
      p += 2;
      if (uchar(p[-2]) <= c && c <= uchar(*p)) return found;
    } else if (uchar(*p) == c) {
      return found;
    }
  }
  return !found;
}

// The end of the single-character class that begins at `p`.
const char* classEnd(MatchState& ms, const char* p)
{
  switch (*p++) {
  case escape:
    if (*p == '\0') luaL_error(ms.L, "malformed pattern (ends with '%%')");
    return p + 1;
  case '[': {
    const char* start = p;
    if (*p == '^') ++p;
    do {
      if (*p == '\0') luaL_error(ms.L, "malformed pattern (missing ']')");
      if (*(p++) == escape && *p != '\0') ++p;
    } while (*p != ']');
    takeSteps(ms, p - start);
    return p + 1;
  }
  default:
    return p;
  }
}

bool singleMatch(MatchState& ms, int c, const char* p, const char* ep)
{
  switch (*p) {
  case '.': return true;
  case escape: return matchClass(c, uchar(p[1]));
  case '[': takeSteps(ms, ep - p); return matchBracketClass(c, p, ep - 1);
  default: return uchar(*p) == c;
  }
}

// --- the matcher ------------------------------------------------------------

const char* match(MatchState& ms, const char* s, const char* p);

const char* matchBalance(MatchState& ms, const char* s, const char* p)
{
  if (p[0] == '\0' || p[1] == '\0') luaL_error(ms.L, "unbalanced pattern");
  if (s >= ms.subjectEnd || *s != p[0]) return nullptr;
  const char* start = s;
  int open = 1;
  while (++s < ms.subjectEnd) {
    if (*s == p[1]) {
      if (--open == 0) {
        takeSteps(ms, s - start);
        return s + 1;
      }
    } else if (*s == p[0]) {
      ++open;
    }
  }
  takeSteps(ms, s - start);
  return nullptr;
}

// Longest run of the class first, then shorter ones.
const char* maxExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
  std::ptrdiff_t i = 0;
  while (s + i < ms.subjectEnd && singleMatch(ms, uchar(s[i]), p, ep))
    ++i;
  takeSteps(ms, i);
  for (; i >= 0; --i)
    if (const char* result = match(ms, s + i, ep + 1)) return result;
  return nullptr;
}

// Shortest run of the class first, then longer ones.
const char* minExpand(MatchState& ms, const char* s, const char* p, const char* ep)
{
  for (;;) {
    if (const char* result = match(ms, s, ep + 1)) return result;
    if (s < ms.subjectEnd && singleMatch(ms, uchar(*s), p, ep))
      ++s;
    else
      return nullptr;
  }
}

const char* startCapture(MatchState& ms, const char* s, const char* p, std::ptrdiff_t what)
{
  if (ms.level >= maxCaptures) luaL_error(ms.L, "too many captures");
  ms.capture[ms.level].init = s;
  ms.capture[ms.level].length = what;
  ++ms.level;
  const char* result = match(ms, s, p);
  if (!result) --ms.level;
  return result;
}

const char* endCapture(MatchState& ms, const char* s, const char* p)
{
  int open = ms.level - 1;
  while (open >= 0 && ms.capture[open].length != captureUnfinished)
    --open;
  if (open < 0) luaL_error(ms.L, "invalid pattern capture");
  ms.capture[open].length = s - ms.capture[open].init;
  const char* result = match(ms, s, p + 1);
  if (!result) ms.capture[open].length = captureUnfinished;
  return result;
}

int checkCapture(MatchState& ms, int digit)
{
  const int index = digit - '1';
  if (index < 0 || index >= ms.level || ms.capture[index].length == captureUnfinished)
    luaL_error(ms.L, "invalid capture index");
  return index;
}

// A back reference %1..%9: the text of that capture again.
const char* matchBackReference(MatchState& ms, const char* s, int digit)
{
  const Capture& capture = ms.capture[checkCapture(ms, digit)];
  if (capture.length < 0) return nullptr;  // a position capture has no text
  const std::size_t length = std::size_t(capture.length);
  takeSteps(ms, capture.length);
  if (std::size_t(ms.subjectEnd - s) >= length && std::memcmp(capture.init, s, length) == 0) return s + length;
  return nullptr;
}

// %f[set]: the set does not hold the previous character and holds the next.
bool matchFrontier(MatchState& ms, const char* s, const char* set, const char* ep)
{
  const int previous = s == ms.subjectStart ? '\0' : uchar(s[-1]);
  const int next = s < ms.subjectEnd ? uchar(*s) : '\0';
  return !matchBracketClass(previous, set, ep - 1) && matchBracketClass(next, set, ep - 1);
}

const char* matchItems(MatchState& ms, const char* s, const char* p)
{
  for (;;) {
    takeSteps(ms, 1);
    switch (*p) {
    case '(':
      if (p[1] == ')') return startCapture(ms, s, p + 2, capturePosition);
      return startCapture(ms, s, p + 1, captureUnfinished);
    case ')':
      return endCapture(ms, s, p);
    case '\0':
      return s;
    case '$':
      if (p[1] == '\0') return s == ms.subjectEnd ? s : nullptr;
      break;
    case escape:
      if (p[1] == 'b') {
        s = matchBalance(ms, s, p + 2);
        if (!s) return nullptr;
        p += 4;
        continue;
      }
      if (p[1] == 'f') {
        p += 2;
        if (*p != '[') luaL_error(ms.L, "missing '[' after '%%f' in pattern");
        const char* ep = classEnd(ms, p);
        if (!matchFrontier(ms, s, p, ep)) return nullptr;
        p = ep;
        continue;
      }
      if (std::isdigit(uchar(p[1]))) {
        s = matchBackReference(ms, s, uchar(p[1]));
        if (!s) return nullptr;
        p += 2;
        continue;
      }
      break;
    default:
      break;
    }
    // One single-character class, maybe with a quantifier.
    const char* ep = classEnd(ms, p);
    const bool matched = s < ms.subjectEnd && singleMatch(ms, uchar(*s), p, ep);
    switch (*ep) {
    case '?':
      if (matched)
        if (const char* result = match(ms, s + 1, ep + 1)) return result;
      p = ep + 1;
      continue;
    case '*':
      return maxExpand(ms, s, p, ep);
    case '+':
      return matched ? maxExpand(ms, s + 1, p, ep) : nullptr;
    case '-':
      return minExpand(ms, s, p, ep);
    default:
      if (!matched) return nullptr;
      ++s;
      p = ep;
      continue;
    }
  }
}

// The end of the match of pattern `p` at `s`, or null. Bounded in depth: the
// C stack must not run out whatever the pattern.
const char* match(MatchState& ms, const char* s, const char* p)
{
  if (++ms.nesting > maxNesting) luaL_error(ms.L, "pattern nested too deeply");
  const char* result = matchItems(ms, s, p);
  --ms.nesting;
  return result;
}

// --- results ----------------------------------------------------------------

void pushOneCapture(MatchState& ms, int i, const char* s, const char* e)
{
  if (i >= ms.level) {
    if (i != 0) luaL_error(ms.L, "invalid capture index");
    lua_pushlstring(ms.L, s, e - s);  // no captures: the whole match
    return;
  }
  const Capture& capture = ms.capture[i];
  if (capture.length == captureUnfinished) luaL_error(ms.L, "unfinished capture");
  if (capture.length == capturePosition)
    lua_pushinteger(ms.L, capture.init - ms.subjectStart + 1);
  else
    lua_pushlstring(ms.L, capture.init, capture.length);
}

// The captures, or the whole match when there are none and `s` is given.
int pushCaptures(MatchState& ms, const char* s, const char* e)
{
  const int count = (ms.level == 0 && s) ? 1 : ms.level;
  luaL_checkstack(ms.L, count, "too many captures");
  for (int i = 0; i < count; ++i)
    pushOneCapture(ms, i, s, e);
  return count;
}

std::ptrdiff_t relativePosition(lua_Integer position, std::size_t length)
{
  if (position < 0) position += lua_Integer(length) + 1;
  return position >= 0 ? std::ptrdiff_t(position) : 0;
}

// --- the library functions --------------------------------------------------

int findOrMatch(lua_State* L, bool find)
{
  std::size_t subjectLength = 0, patternLength = 0;
  const char* subject = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checklstring(L, 2, &patternLength);
  std::ptrdiff_t init = relativePosition(luaL_optinteger(L, 3, 1), subjectLength) - 1;
  if (init < 0)
    init = 0;
  else if (std::size_t(init) > subjectLength)
    init = std::ptrdiff_t(subjectLength);
  if (find && (lua_toboolean(L, 4) || std::strpbrk(pattern, specials) == nullptr)) {
    // A plain search: linear (two-way), charged as such.
    chargeLuaWork(L, (long long)(subjectLength - init + patternLength));
    const void* found = memmem(subject + init, subjectLength - init, pattern, patternLength);
    if (found) {
      const std::ptrdiff_t start = static_cast<const char*>(found) - subject;
      lua_pushinteger(L, start + 1);
      lua_pushinteger(L, start + std::ptrdiff_t(patternLength));
      return 2;
    }
  } else {
    MatchState ms;
    prepareMatch(ms, L, subject, subjectLength, std::strlen(pattern));
    const bool anchor = *pattern == '^';
    if (anchor) ++pattern;
    const char* s = subject + init;
    do {
      ms.level = 0;
      if (const char* e = match(ms, s, pattern)) {
        settleSteps(ms);
        if (!find) return pushCaptures(ms, s, e);
        lua_pushinteger(L, s - subject + 1);
        lua_pushinteger(L, e - subject);
        return pushCaptures(ms, nullptr, nullptr) + 2;
      }
    } while (s++ < ms.subjectEnd && !anchor);
    settleSteps(ms);
  }
  lua_pushnil(L);
  return 1;
}

int boundedFind(lua_State* L) { return findOrMatch(L, true); }

int boundedMatch(lua_State* L) { return findOrMatch(L, false); }

// The iterator of gmatch: subject, pattern and the next start in upvalues.
int gmatchStep(lua_State* L)
{
  std::size_t subjectLength = 0;
  const char* subject = lua_tolstring(L, lua_upvalueindex(1), &subjectLength);
  const char* pattern = lua_tostring(L, lua_upvalueindex(2));
  MatchState ms;
  prepareMatch(ms, L, subject, subjectLength, std::strlen(pattern));
  for (const char* s = subject + std::size_t(lua_tointeger(L, lua_upvalueindex(3))); s <= ms.subjectEnd; ++s) {
    ms.level = 0;
    if (const char* e = match(ms, s, pattern)) {
      lua_Integer next = e - subject;
      if (e == s) ++next;  // an empty match: move on at least one
      lua_pushinteger(L, next);
      lua_replace(L, lua_upvalueindex(3));
      settleSteps(ms);
      return pushCaptures(ms, s, e);
    }
  }
  settleSteps(ms);
  return 0;
}

int boundedGmatch(lua_State* L)
{
  luaL_checkstring(L, 1);
  luaL_checkstring(L, 2);
  lua_settop(L, 2);
  lua_pushinteger(L, 0);
  lua_pushcclosure(L, &gmatchStep, 3);
  return 1;
}

// A replacement string: %0 the match, %1..%9 captures, % before anything
// else that character.
void addReplacementString(MatchState& ms, luaL_Buffer& b, const char* s, const char* e)
{
  std::size_t length = 0;
  const char* text = lua_tolstring(ms.L, 3, &length);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] != escape) {
      luaL_addchar(&b, text[i]);
      continue;
    }
    ++i;  // text[length] is the string's terminating zero
    if (!std::isdigit(uchar(text[i]))) {
      luaL_addchar(&b, text[i]);
    } else if (text[i] == '0') {
      luaL_addlstring(&b, s, e - s);
    } else {
      pushOneCapture(ms, text[i] - '1', s, e);
      luaL_addvalue(&b);
    }
  }
}

void addReplacement(MatchState& ms, luaL_Buffer& b, const char* s, const char* e)
{
  lua_State* L = ms.L;
  switch (lua_type(L, 3)) {
  case LUA_TNUMBER:
  case LUA_TSTRING:
    addReplacementString(ms, b, s, e);
    return;
  case LUA_TFUNCTION: {
    lua_pushvalue(L, 3);
    const int count = pushCaptures(ms, s, e);
    lua_call(L, count, 1);
    break;
  }
  case LUA_TTABLE:
    pushOneCapture(ms, 0, s, e);
    lua_gettable(L, 3);
    break;
  }
  if (!lua_toboolean(L, -1)) {  // nil or false: keep the match
    lua_pop(L, 1);
    lua_pushlstring(L, s, e - s);
  } else if (!lua_isstring(L, -1)) {
    luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
  }
  luaL_addvalue(&b);
}

int boundedGsub(lua_State* L)
{
  std::size_t subjectLength = 0;
  const char* s = luaL_checklstring(L, 1, &subjectLength);
  const char* pattern = luaL_checkstring(L, 2);
  const int replacementType = lua_type(L, 3);
  const int maxReplacements = luaL_optint(L, 4, int(std::min<std::size_t>(subjectLength + 1, 0x7fffffff)));
  luaL_argcheck(L,
                replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                    replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                3, "string/function/table expected");
  MatchState ms;
  prepareMatch(ms, L, s, subjectLength, std::strlen(pattern));
  const bool anchor = *pattern == '^';
  if (anchor) ++pattern;
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  int count = 0;
  while (count < maxReplacements) {
    ms.level = 0;
    const char* e = match(ms, s, pattern);
    if (e) {
      ++count;
      settleSteps(ms);  // before a replacement function runs on the budget
      addReplacement(ms, b, s, e);
    }
    if (e && e > s)
      s = e;
    else if (s < ms.subjectEnd)
      luaL_addchar(&b, *s++);
    else
      break;
    if (anchor) break;
  }
  settleSteps(ms);
  luaL_addlstring(&b, s, ms.subjectEnd - s);
  luaL_pushresult(&b);
  lua_pushinteger(L, count);
  return 2;
}

int boundedRep(lua_State* L)
{
  std::size_t length = 0;
  const char* text = luaL_checklstring(L, 1, &length);
  const lua_Number count = luaL_checknumber(L, 2);
  if (length == 0 || !(count >= 1)) {
    lua_pushliteral(L, "");
    return 1;
  }
  if (count > lua_Number(luaMemoryLimit / length)) luaL_error(L, "resulting string too large");
  std::size_t left = std::size_t(count);
  // Charged like allocation: a result that is already interned allocates
  // nothing, but is still made and compared byte by byte.
  chargeLuaWork(L, (long long)(left * length) / bytesPerUnit + 1);
  luaL_Buffer b;
  luaL_buffinit(L, &b);
  if (length <= 512) {
    // A short text goes in by blocks of copies, not one buffer call each.
    char block[4096];
    const std::size_t copies = sizeof block / length;
    for (std::size_t i = 0; i < copies; ++i)
      std::memcpy(block + i * length, text, length);
    for (; left >= copies; left -= copies)
      luaL_addlstring(&b, block, copies * length);
  }
  for (; left > 0; --left)
    luaL_addlstring(&b, text, length);
  luaL_pushresult(&b);
  return 1;
}

}  // namespace

void installBoundedStrings(lua_State* L)
{
  const luaL_Reg bounded[] = {
      {"find", &boundedFind}, {"match", &boundedMatch}, {"gmatch", &boundedGmatch},
      {"gsub", &boundedGsub}, {"rep", &boundedRep},
  };
  for (const luaL_Reg& function : bounded) {
    lua_pushcfunction(L, function.func);
    lua_setfield(L, -2, function.name);
  }
  // The old name of gmatch, where the library still has it.
  lua_getfield(L, -1, "gfind");
  const bool oldName = !lua_isnil(L, -1);
  lua_pop(L, 1);
  if (oldName) {
    lua_pushcfunction(L, &boundedGmatch);
    lua_setfield(L, -2, "gfind");
  }
}

}  // namespace voRES
