-- The start script: runs once at start-up, while the load screen shows.
-- Every font and picture loaded here moves the load screen's bar one step on.

-- Messages for the game as a whole.
function GameFunc(message)
    if message == "Screen saver done" then
        Application.Close()
    end
end

-- Shows the screen of a UI file that holds the play-time statistics and
-- tells them which screen it is.
function ShowScreen(fileName)
    LoadControlTree(fileName)
    SendMessage("Statistics", fileName)
end

-- Messages of the main screen: its own life, its buttons and Escape.
function MainScreenFunc(message)
    if message == "Main screen created" then
        -- The bubbles rise once the screen has settled.
        SendMessage("Main screen later", "Main screen bubbles, run, 0.5")
        SendMessage("Main screen welcome", "start")
        SendMessage("Main screen ambient", "start")
        SendMessage("Main screen burst", "start")
        SendMessage("Main screen money", "+100,400,420")
    elseif message == "Play" or message == "Shop" then
        WriteToLog("Main screen: " .. message)
    elseif message == "Tank" then
        ShowTank()
    elseif message == "Exit" or message == "back" then
        WriteToLog("Main screen: " .. message)
        Application.Close()
    end
end

-- A new player's tanks: three of the first type; the first is shown, by the
-- game and by the screensaver. The game field's hints are on. Kept when the
-- player has them already.
function CreateNewPlayer()
    PermanentStorage.GetLocalStringOrDef("Current Tank", "1")
    for tank = 1, 3 do
        PermanentStorage.GetLocalStringOrDef(tank .. " Tank Type", "1")
    end
    PermanentStorage.GetLocalStringOrDef("Screensaver Tank", "1")
    PermanentStorage.GetLocalBoolOrDef("Show game field hints", true)
end

-- Shows the tank screen of the current tank.
function ShowTank()
    CreateNewPlayer()
    ShowScreen("ui/tank.xml")
end

-- Messages of the tank screen: its back button and Escape.
function TankScreenFunc(message)
    if message == "back" then
        ShowScreen("ui/mainscreen.xml")
    end
end

-- The screensaver keeps its empty screen.
if PermanentStorage.GetGlobalBoolOrDef("temp:ScreensaverMode", false) then
    return
end

LoadResource("loadscreen_resources.xml")
LoadControlTree("ui/loadscreen.xml")
SendMessage("Load screen bubbles", "run")

LoadResource("resources.xml")
-- The texts of the locale in the settings, in the fonts loaded just now.
LoadText("text/texts.xml")
LoadParticles("particles/particles.xml")
LoadParticles("particles/effects.xml")
LoadEffects("particles/effects.xml")
LoadEffects("particles/burst.xml")
LoadResource("tank_resources.xml")
LoadTemplate("ui/tank_templates.xml")
LoadResource("fish_resources.xml")
LoadTemplate("ui/fish_templates.xml")
LoadEffects("particles/fish_effects.xml")

ShowScreen("ui/mainscreen.xml")
Sound:FadeInTrack("menu", 2.0)
Application.StartGame()
