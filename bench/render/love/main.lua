-- 2,000 moving, rotating sprites of one 32x32 picture, drawn one by one as a LÖVE game draws
-- them (LÖVE batches them itself), the frame finished with glFinish as bench_render's other
-- sides are. Driven by bench_render over stdin: "frames N" runs N frames and answers
-- "cpu_us wall_us draw_calls", the main thread's CPU and the wall time per frame; "quit" ends.
local ffi = require("ffi")
ffi.cdef [[
typedef struct { long tv_sec; long tv_nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* out);
void glFinish(void);
]]
local CLOCK_MONOTONIC, CLOCK_THREAD_CPUTIME_ID = 1, 3
local ts = ffi.new("bench_timespec")
local function now(clock)
  ffi.C.clock_gettime(clock, ts)
  return tonumber(ts.tv_sec) * 1e6 + tonumber(ts.tv_nsec) / 1e3
end
local gl = nil
for _, name in ipairs({"libGL.so.1", "libGLESv2.so.2"}) do
  local ok, lib = pcall(ffi.load, name)
  if ok then gl = lib break end
end

local kSprites, kW, kH, kTex = 2000, 640, 1136, 32
local image
local x, y, vx, vy, angle, spin = {}, {}, {}, {}, {}, {}

local function makeImage()
  local data = love.image.newImageData(kTex, kTex)
  data:mapPixel(function(px, py)
    local dx, dy = px - kTex / 2 + 0.5, py - kTex / 2 + 0.5
    local inside = dx * dx + dy * dy < (kTex / 2) * (kTex / 2)
    return 1, px * 8 / 255, py * 8 / 255, inside and 1 or 0
  end)
  image = love.graphics.newImage(data)
  image:setFilter("linear", "linear")
end

local function frame()
  for i = 1, kSprites do
    x[i] = x[i] + vx[i]
    y[i] = y[i] + vy[i]
    if x[i] < 0 or x[i] > kW then vx[i] = -vx[i] end
    if y[i] < 0 or y[i] > kH then vy[i] = -vy[i] end
    angle[i] = angle[i] + spin[i]
  end
  love.graphics.clear(0, 0, 0, 1)
  local half = kTex / 2
  for i = 1, kSprites do
    love.graphics.draw(image, x[i], kH - y[i], math.rad(angle[i]), 1, 1, half, half)
  end
  love.graphics.flushBatch()
  if gl then gl.glFinish() end
end

function love.run()
  math.randomseed(7)
  for i = 1, kSprites do
    x[i], y[i] = math.random() * kW, math.random() * kH
    vx[i], vy[i] = math.random() * 6 - 3, math.random() * 6 - 3
    angle[i], spin[i] = math.random() * 360, math.random() * 8 - 4
  end
  makeImage()
  love.graphics.setBlendMode("alpha", "alphamultiply")
  frame()
  local name, version, _, device = love.graphics.getRendererInfo()
  io.stdout:write(string.format("ready %s / %s %s%s\n", device, name, version,
                                gl and "" or ", no glFinish"))
  io.stdout:flush()
  return function()
    local line = io.stdin:read("*l")
    if not line or line == "quit" then return 0 end
    local n = tonumber(line:match("^frames (%d+)$"))
    if not n then
      io.stdout:write("error: " .. line .. "\n")
      io.stdout:flush()
      return nil
    end
    love.event.pump()
    local stats0 = love.graphics.getStats()
    local c0, w0 = now(CLOCK_THREAD_CPUTIME_ID), now(CLOCK_MONOTONIC)
    for _ = 1, n do frame() end
    local c1, w1 = now(CLOCK_THREAD_CPUTIME_ID), now(CLOCK_MONOTONIC)
    local stats = love.graphics.getStats()
    -- Without a present the counts add up: the frames' share of them.
    io.stdout:write(string.format("%.3f %.3f %.2f\n", (c1 - c0) / n, (w1 - w0) / n,
                                  (stats.drawcalls - stats0.drawcalls) / n))
    io.stdout:flush()
    return nil
  end
end
