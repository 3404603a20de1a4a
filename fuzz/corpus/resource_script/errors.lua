-- Errors caught and not: pcall, xpcall, coroutines.
local ok, message = pcall(error, { code = 7 })
assert(not ok and message.code == 7)
local handled = select(2, xpcall(function() return nil + 1 end, function(e) return "handled: " .. e end))
local worker = coroutine.wrap(function(a)
  local b = coroutine.yield(a * 2)
  return a + b
end)
Results = { handled, worker(5), worker(1), select("#", unpack({ 1, 2, 3 })) }
local co = coroutine.create(function() error("inside") end)
Status = { coroutine.resume(co) }
error(Status[2], 0)
