-- The sprite benchmark's LÖVE side: a 640x1136 window, no vsync, nothing but graphics.
function love.conf(t)
  t.identity = "arcade-bench"
  t.window.title = "bench love"
  t.window.width = 640
  t.window.height = 1136
  t.window.vsync = 0
  t.window.highdpi = false
  t.window.msaa = 0
  t.modules.audio = false
  t.modules.sound = false
  t.modules.physics = false
  t.modules.joystick = false
  t.modules.touch = false
  t.modules.video = false
end
