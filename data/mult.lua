-- The layered animation of the main screen: a fish swims across the
-- window at the top left, bobbing, with a trail of bubbles behind it.
-- The window is 300 x 250 units; the screen shows its lowest 80.

local time = 0

function AnimationReset()
    time = 0
end

function AnimationInit()
    Mult.sea.fish.x = -30
    Mult.sea.fish.y = 40
    Mult.foam.trail.x = -50
    Mult.foam.trail.y = 40
    Mult.foam.trail:Do("Reset")
end

function AnimationDo(dt)
    time = time + dt
    local fish = Mult.sea.fish
    fish.x = fish.x + 40 * dt
    if fish.x > 340 then
        fish.x = -30
    end
    fish.y = 40 + 8 * math.sin(time * 1.5)
    fish.angle = 10 * math.cos(time * 1.5)
    local trail = Mult.foam.trail
    trail.x = fish.x - 22
    trail.y = fish.y
end
