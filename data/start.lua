-- The start script: runs once at start-up, while the load screen shows.
-- Every font and picture loaded here moves the load screen's bar one step on.

-- Messages for the game as a whole.
function GameFunc(message)
    if message == "Screen saver done" then
        WriteToLog("Screensaver: done")
        Application.Close()
    elseif message == "Intro done" then
        IntroDone()
    elseif message == "Start choose tank" then
        WriteToLog("Players: " .. message)
        StartChooseTank()
    elseif message == "New player dialog out" then
        WriteToLog("Players: " .. message)
        NewPlayerDialogOut()
    end
end

-- Shows the screen of a UI file that holds the play-time statistics and
-- tells them which screen it is.
function ShowScreen(fileName)
    LoadControlTree(fileName)
    SendMessage("Statistics", fileName)
end

-- The pictures of a group, loaded when a screen that shows them is first
-- shown and kept from then on (a group is loaded once).
LoadedPictureGroups = {}
function LoadPictureGroup(group)
    if not LoadedPictureGroups[group] then
        LoadedPictureGroups[group] = true
        UploadResourceGroup(group)
    end
end

-- Messages of the main screen: its own life, its buttons and Escape.
function MainScreenFunc(message)
    if message == "Main screen created" then
        -- The bubbles rise once the screen has settled.
        SendMessage("Main screen later", "Main screen bubbles, run, 0.5")
        SendMessage("Main screen welcome", "start")
        SendMessage("Main screen ambient", "start")
        SendMessage("Main screen burst", "start")
        SendMessage("Main menu fader", "change alpha to 1")
        SendMessage("Main screen cups", "move to in")
        ShowMainScreenHelp()
        SendMessage("Main screen options help", "Template:Options tooltip")
        ShowRestoredNotice()
        ShowStoryOnce()
    elseif message == "Play" then
        WriteToLog("Main screen: " .. message)
        ShowField()
    elseif message == "Shop" then
        WriteToLog("Main screen: " .. message)
        ShowShop()
    elseif message == "Help" then
        WriteToLog("Main screen: " .. message)
        MenuPictureButton(message)
    elseif message == "Tank" then
        ShowTanksFromMenu()
    elseif message == "Credits" then
        ShowCredits()
    elseif message == "Intro" then
        ShowIntro()
    elseif message == "Options" then
        ShowOptions("lua:MainScreenFunc", "Options closed")
    elseif message == "Options closed" then
        WriteToLog("Main screen: " .. message)
    elseif message == "Players" then
        WriteToLog("Main screen: " .. message)
        ShowPlayers("lua:MainScreenFunc", "Players closed")
    elseif message == "Players closed" then
        WriteToLog("Main screen: " .. message)
    elseif message == "Story" then
        ShowStory()
    elseif message == "Movies done" then
        WriteToLog("Main screen: " .. message)
        ShowScreen("ui/mainscreen.xml")
    elseif message == "Album" then
        WriteToLog("Main screen: " .. message)
        ShowAlbum()
    elseif message == "Main screen photoalbum delete button pressed" then
        YesNoDialog("Main screen modal dialog", "DeletePhotoQuestion", "lua:MainScreenFunc",
                    "Album delete yes", "Album delete no")
    elseif message == "Album delete yes" then
        WriteToLog("Main screen: " .. message)
        SendMessage("Main screen modal dialog", "hide")
        SendMessage("Photo album", "Delete " .. PermanentStorage.GetLocalStringOrDef("Photo album preview", ""))
    elseif message == "Album delete no" then
        WriteToLog("Main screen: " .. message)
        SendMessage("Main screen modal dialog", "hide")
    elseif message == "Main screen help done" then
        EndMainScreenHelp()
    elseif message == "Restored notice closed" then
        SendMessage("Main screen modal dialog", "hide")
    elseif message == "Exit" or message == "back" then
        WriteToLog("Main screen: " .. message)
        Application.Close()
    end
end

-- Once, when the storage file could not be read and its backup was loaded
-- in its place: the player learns that the changes saved last are lost. A
-- new player's story comes first; the notice waits for the screen's return.
function ShowRestoredNotice()
    if PermanentStorage.GetGlobalBoolOrDef("temp:storageRestored", false)
            and PermanentStorage.GetLocalBoolOrDef("Story seen", false) then
        PermanentStorage.SetGlobalBool("temp:storageRestored", false)
        WriteToLog("Main screen: StorageRestored")
        OkDialog("Main screen modal dialog", 180, "StorageRestored", "lua:MainScreenFunc", "Restored notice closed")
    end
end

-- A new player's start: what the tanks and the field read as existing.
-- Kept when the player has it already.
function CreateNewPlayer()
    PermanentStorage.GetLocalStringOrDef("Current Tank", "1")
    for tank = 1, 3 do
        PermanentStorage.GetLocalStringOrDef(tank .. " Tank Type", tostring(tank))
        if not PermanentStorage.IsLocalNameDefined("Tank " .. tank .. " name") then
            PermanentStorage.SetLocalString("Tank " .. tank .. " name",
                ResourceManager.GetString("Tank" .. tank .. "DefaultName"))
        end
    end
    PermanentStorage.GetLocalStringOrDef("Screensaver Tank", "1")
    for tank = 1, 3 do
        for _, name in ipairs({"FishIndicator", "BeautyIndicator", "ComfortIndicator"}) do
            PermanentStorage.GetLocalFloatOrDef(tank .. " " .. name, 0.0)
        end
    end
    for tank = 1, 3 do
        PermanentStorage.GetLocalFloatOrDef(tank .. " Choose tank comfort indicator", 0.0)
        PermanentStorage.GetLocalFloatOrDef(tank .. " Choose tank beauty indicator", 0.0)
        PermanentStorage.GetLocalFloatOrDef(tank .. " Choose tank fish indicator", 0.0)
        PermanentStorage.GetLocalFloatOrDef(tank .. " BeautyIndicator", 0.0)
        PermanentStorage.GetLocalFloatOrDef(tank .. " FishIndicator", 0.0)
        PermanentStorage.GetLocalFloatOrDef(tank .. " ComfortIndicator", 0.0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Compressor1", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Compressor2", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Feed", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Medic", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Sunlight", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " AquaFilter", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " Thermoregulator", 0)
        PermanentStorage.GetLocalIntOrDef(tank .. " SameItemsBougthCounter", 0)
        PermanentStorage.GetLocalStringOrDef(tank .. " Cup", "None")
        PermanentStorage.GetLocalStringOrDef(tank .. " Last choose tank cup", "None")
        PermanentStorage.GetLocalStringOrDef(tank .. " Last main menu cup", "None")
        PermanentStorage.GetLocalStringOrDef(tank .. " cup showen effect", "None")
        PermanentStorage.GetLocalStringOrDef(tank .. " LastItemBougth", "")
    end
    PermanentStorage.GetLocalIntOrDef("Tank Count", 3)
    PermanentStorage.GetLocalBoolOrDef("First tank chosen", false)
    PermanentStorage.GetLocalBoolOrDef("Want tutorial", true)
    PermanentStorage.GetLocalStringOrDef("currentgamebackground", "reef")
    PermanentStorage.GetLocalIntOrDef("Lap Number", 0)
    PermanentStorage.GetLocalIntOrDef("LevelNumber", 1)
    PermanentStorage.GetLocalIntOrDef("goldenCountInt", 0)
    PermanentStorage.GetLocalIntOrDef("Money", 150)
    PermanentStorage.GetLocalBoolOrDef("Relaxed game mode", false)
    PermanentStorage.GetLocalBoolOrDef("Show game field hints", true)
    PermanentStorage.GetLocalStringOrDef("TilesLevelMoney", "")
    for tank = 1, 3 do
        PermanentStorage.GetLocalStringOrDef(tank .. " Cup", "None")
    end
end

-- The main screen's way into the tanks: a new player chooses the first
-- tank, everyone else sees the current one.
function ShowTanksFromMenu()
    CreateNewPlayer()
    if PermanentStorage.GetLocalBoolOrDef("First tank chosen", false) then
        ShowTank()
    else
        LoadPictureGroup("Tank row")
        ShowScreen("ui/firsttank.xml")
        SendMessage("FirstTank", "run animation")
    end
end

-- The card chosen wrote "Current Tank"; the choice is made once.
function FirstTankFunc(message)
    WriteToLog("First tank: " .. message)
    if message == "first tank chosen" then
        PermanentStorage.SetLocalBool("First tank chosen", true)
        EnterTank(PermanentStorage.GetLocalStringOrDef("Current Tank", "1"))
    end
end

-- The tank-choice screen, from the tank screen's "Tanks" button.
function ShowChooseTank()
    LoadPictureGroup("Tank row")
    ShowScreen("ui/choosetank.xml")
end

-- Enters the tank the player chose (posted: the screen goes once its click
-- is over).
function EnterTank(tank)
    PermanentStorage.SetLocalString("Current Tank", tank)
    PermanentStorage.SetGlobalString("temp:Current Tank", tank)
    CreateNewPlayer()
    LoadPictureGroup("Tank row")
    LoadPictureGroup("Tank screen")
    ShowScreen("ui/tank_enter.xml")
end

-- What the tank-choice screen reports.
function ChooseTankFunc(message)
    WriteToLog("Choose tank: " .. message)
    local tank = string.match(message, "^Choose tank tank pressed (%d+)")
    if tank then
        SendMessage("post:lua:EnterTank", tank)
    elseif message == "End enter effect" then
        -- The shop comes once the tank stands whole: the way in clips the
        -- shrunken screen, and the shop's strip clips its own cells.
        BuildShop()
        StartTutorial()
    elseif message == "ChooseTank buy button pressed" then
        SendMessage("ChooseTank modal dialog", "template BuyTankDialog")
        SendMessage("ChooseTank modal dialog", "create instance")
    elseif message == "buy" then
        SendMessage("ChooseTank modal dialog", "hide")
        BuyTank(PermanentStorage.GetLocalIntOrDef("temp:BuyTank current tank", 1))
    elseif message == "buy cancel" then
        SendMessage("ChooseTank modal dialog", "hide")
    elseif message == "ChooseTank delete tank button pressed" then
        if PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1) > 3 then
            YesNoDialog("ChooseTank modal dialog", "DeleteTankQuestion", "lua:ChooseTankFunc", "delete yes", "delete no")
        end
    elseif message == "delete yes" then
        SendMessage("ChooseTank modal dialog", "hide")
        SendMessage("ChooseTank", "Delete tank " .. PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "delete no" then
        SendMessage("ChooseTank modal dialog", "hide")
    elseif message == "ChooseTank rename tank button pressed" then
        RenameTankDialog(PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "rename ok" then
        RenameTank(PermanentStorage.GetLocalIntOrDef("ChooseTank preview", -1))
    elseif message == "rename cancel" then
        SendMessage("ChooseTank modal dialog", "hide")
    elseif message == "back" then
        ShowTank()
    end
end

-- The text entry for a tank's name, holding the name it has.
function RenameTankDialog(tank)
    local variable = "Tank " .. tank .. " name"
    if not PermanentStorage.IsLocalNameDefined(variable) then
        WriteToLog("Choose tank: no tank " .. tank .. " to rename")
        return
    end
    SendMessage("ChooseTank modal dialog", "template TwoButtonsEditDialogTemplate")
    SendMessage("ChooseTank modal dialog", "defineText [editName] ChooseTank name edit")
    SendMessage("ChooseTank modal dialog", "defineText [editWidth] 220")
    SendMessage("ChooseTank modal dialog", "defineText [resourceName] RenameTank")
    SendMessage("ChooseTank modal dialog", "defineText [dialogMessageReceiver] lua:ChooseTankFunc")
    SendMessage("ChooseTank modal dialog", "defineText [okMessage] rename ok")
    SendMessage("ChooseTank modal dialog", "defineText [cancelMessage] rename cancel")
    SendMessage("ChooseTank modal dialog", "create instance")
    SendMessage("ChooseTank name edit", "set value " .. PermanentStorage.GetLocalString(variable))
    SendMessage("ChooseTank name edit", "capture focus")
end

-- Takes the entered name (blanks around it dropped); an empty one leaves the
-- dialog open and the old name in place.
function RenameTank(tank)
    local name = string.match(SendMessageReply("ChooseTank name edit", "get value"), "^ *(.-) *$")
    if name == "" then
        WriteToLog("Choose tank: an empty name is not taken")
        return
    end
    PermanentStorage.SetLocalString("Tank " .. tank .. " name", name)
    SendMessage("ChooseTank modal dialog", "hide")
    SendMessage("ChooseTank", "Reset titles")
end

-- Pays for a tank of the type and lets the row add it; too little money is
-- answered as the shop answers it.
function BuyTank(type)
    local price = PermanentStorage.GetLocalIntOrDef(type .. " Tank Price", 500)
    local money = PermanentStorage.GetLocalIntOrDef("Money", 0)
    if money < price then
        WriteToLog("Choose tank: not enough money for a tank of type " .. type)
        ShowNotEnoughMoney("ChooseTank not enough money", "NotEnoughMoneyForTankTemplate")
        return
    end
    PermanentStorage.SetLocalInt("Money", money - price)
    SendMessage("ChooseTank", "Add tank " .. type)
end
-- Shows the tank screen of the current tank; a tutorial the player has not
-- finished or left (the game was closed during it) starts again.
function ShowTank()
    CreateNewPlayer()
    LoadPictureGroup("Tank screen")
    ShowScreen("ui/tank.xml")
    BuildShop()
    StartTutorial()
end

-- The screensaver: the tank the player chose for it, alone on the screen.
-- A key, a click or a mouse move ends it ("Screen saver done").
function ShowScreensaverTank()
    CreateNewPlayer()
    LoadControlTree("ui/tank_screensaver.xml")
    SendMessage("Aquarium bottom", "Load Screensaver Content")
end

-- Messages of the tank screen: its buttons and Escape.
function TankScreenFunc(message)
    WriteToLog("Tank screen: " .. message)
    if message == "back" then
        ShowScreen("ui/mainscreen.xml")
    elseif message == "screensaver" then
        ShowScreensaverOptions()
    elseif message == "tanks" then
        ShowChooseTank()
    elseif message == "photo" then
        TakePhoto()
    elseif message == "photo done" then
        PhotoDone()
    end
end

-- The tank's requests for a commit: written to the log.
function BetaFunc(message)
    WriteToLog("Beta: " .. message)
end

-- The tutorial of a new player's first tank visit: each step done shows
-- the next; the tank and the shop close a step by "hide" once the player
-- did what it asks.
TutorialNext = {
    ["welcome done"] = {"open shop", 0},
    ["shop opened"] = {"choose fishes tab", 0.6},
    ["fish tab chosen"] = {"buy fish", 0},
    ["fish bought"] = {"choose beauty tab", 1.0},
    ["beauty tab chosen"] = {"buy beauty", 0},
    ["beauty taken"] = {"place beauty", 0},
    ["beauty placed"] = {"done", 0.4},
}

-- A tutorial brought back by a restart starts over from its welcome; a step
-- the player did before (the current tank's variable above 0) is not asked
-- again: the tutorial goes on as when it was done. The fish bought then
-- swims in the tank, and the money may no longer pay for another.
TutorialDoneBefore = {
    ["choose fishes tab"] = {"FishIndicator", "fish bought"},
}

-- The step that follows the report, past the steps done before.
function NextTutorialStep(message)
    local step = TutorialNext[message]
    while step and TutorialDoneBefore[step[1]] do
        local done = TutorialDoneBefore[step[1]]
        local tank = PermanentStorage.GetLocalStringOrDef("Current Tank", "1")
        if PermanentStorage.GetLocalFloatOrDef(tank .. " " .. done[1], 0.0) <= 0.0 then
            break
        end
        WriteToLog("Tutorial: " .. step[1] .. " done before")
        step = TutorialNext[done[2]]
    end
    return step
end

-- Shows a step of the tutorial, after the delay (seconds) when there is one.
function ShowTutorial(id, delay)
    if delay and delay > 0 then
        SendMessage("TutorialControl", "set show delay " .. delay)
    end
    SendMessage("TutorialControl", "show " .. id)
end

-- Starts the tutorial when the player is to see it (the tank screen's
-- guard ends it once the player leaves the tank).
function StartTutorial()
    if PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        PermanentStorage.SetLocalBool("tutorial buy beauty", false)
        ShowTutorial("welcome", 0)
    end
end

-- Closes the step on show when it is the given one.
function HideTutorial(id)
    if PermanentStorage.GetLocalStringOrDef("current tutorial", "") == id then
        SendMessage("TutorialControl", "hide")
    end
end

-- What the tutorial's steps and the tank report.
function TutorialFunc(message)
    WriteToLog("Tutorial: " .. message)
    local step = NextTutorialStep(message)
    if step then
        ShowTutorial(step[1], step[2])
    elseif message == "on put beauty" then
        PermanentStorage.SetLocalBool("tutorial buy beauty", false)
        HideTutorial("place beauty")
    elseif message == "on invalid put beauty" then
        -- The plant went back: the player takes another one.
        if PermanentStorage.GetLocalBoolOrDef("tutorial buy beauty", false) then
            PermanentStorage.SetLocalBool("tutorial buy beauty", false)
            SendMessage("TutorialControl", "hide sand arrow")
            ShowTutorial("buy beauty", 0)
        end
    elseif message == "finished" then
        PermanentStorage.SetLocalBool("Want tutorial", false)
    elseif message == "skip no" then
        PermanentStorage.SetLocalBool("Want tutorial", true)
        ShowTutorial(PermanentStorage.GetLocalStringOrDef("last tutorial", "welcome"), 0)
    end
end

-- 1 while the player's tutorial is still to come or running, else 0 (the
-- numbered tips wait for its end).
function LuaTutorialMessage()
    if PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        return 1
    end
    return 0
end

-- The shop's answer to a purchase the money does not cover, in the list of
-- that name: the template's message and the refusal's sound.
function ShowNotEnoughMoney(list, template)
    SendMessage(list, "clear children list")
    SendMessage(list, "template " .. template)
    SendMessage(list, "create top instance")
    Sound:PlaySample("not_allow")
end

-- The shop panel of the tank screen: the "Shop" button and the shop's
-- "Done" bring it in and out, the tank moves it away while an item is
-- carried or sold, and the cups are told here.
function ShopFunc(message)
    WriteToLog("Shop: " .. message)
    if message == "Shop" or message == "Shop mover to in" then
        SendMessage("Shop mover", "move to in")
        if message == "Shop" then
            HideTutorial("open shop")
        end
    elseif message == "Done" then
        SendMessage("Shop mover", "move to out")
        SendMessage("Aquarium bottom", "exit from shop")
    elseif message == "Shop mover to out" then
        SendMessage("Shop mover", "move to out")
    end
end

-- Around a comfort purchase the panel makes way for the tank's show.
function MoveShopPanels(message)
    if message == "out" or message == "in" then
        SendMessage("Shop mover", "move to " .. message)
    end
end

-- The shop of the tank screen, built into its list (out of sight until
-- "Shop" brings it in).
function BuildShop()
    SendMessage("Shop screen", "template ShopScreenTemplate")
    SendMessage("Shop screen", "create top instance")
end

-- The tank screen with the shop in (the main screen's "Shop" link). A
-- player who is to see the tutorial opens the shop at its step, which asks
-- for the tank screen's Shop button: an open shop would hide the button.
function ShowShop()
    ShowTank()
    if not PermanentStorage.GetLocalBoolOrDef("Want tutorial", false) then
        SendMessage("Shop mover", "move to in")
    end
end

-- The game field's rules of money and time.
-- A level's time: the seconds its file gives.
function LevelTime(time)
    return time
end

-- Coins per percent of the time left when a level is won.
function TimeBonusK(levelTime)
    return 0.5
end

-- Coins per point of a level's score.
function ScoreBonusK(unused)
    return 0.02
end

-- The result screen of a won level shows what its tiles paid: its silver
-- and golden cells and the lap's bonus.
function FieldResultShown(message)
    local silver = PermanentStorage.GetLocalIntOrDef("silverCountInt", 0)
    local golden = PermanentStorage.GetLocalIntOrDef("goldenCountInt", 0)
    local lap = PermanentStorage.GetLocalIntOrDef("Lap Number", 0)
    local money = math.ceil(silver * 5) + math.ceil(golden * 8) + lap * 10
    PermanentStorage.SetLocalString("TilesLevelMoney",
        ResourceManager.GetString("MoneyPrefix") .. money .. ResourceManager.GetString("MoneySuffix"))
end

-- Shows the game field; each showing plays the player's next level.
function ShowField()
    CreateNewPlayer()
    ShowScreen("ui/field.xml")
end

-- Messages of the field's screen: the field is done, or Escape.
function FieldScreenFunc(message)
    if message == "exit" or message == "back" then
        WriteToLog("Field screen: " .. message)
        PermanentStorage.SetLocalBool("Show next tip", true)
        ShowScreen("ui/mainscreen.xml")
    end
end

-- The story clips; their end message returns to the main screen.
function ShowStory()
    LoadControlTree("ui/movies.xml")
    SendMessage("Movies", "title intro")
    SendMessage("Movies", "play scenes/intro.xml")
end

-- A new player sees the story once, on the first visit of the main screen.
function ShowStoryOnce()
    if not PermanentStorage.GetLocalBoolOrDef("Story seen", false) then
        PermanentStorage.SetLocalBool("Story seen", true)
        SendMessage("post:lua:MainScreenFunc", "Story")
    end
end

-- Opens the options; the receiver gets the message when the player closes them.
function ShowOptions(receiver, message)
    SendMessage("Options dispatcher", "report finish to " .. receiver)
    SendMessage("Options dispatcher", "set finish message " .. message)
    SendMessage("Options dispatcher", "Show dialog")
end

-- A message box with an OK button in the modal dialog of that name: the text
-- (a text's id, or "hack:" and the text itself) above the button, which
-- sends the message to the receiver; the receiver hides the dialog. The
-- size is the height the text needs above the button.
function OkDialog(dialog, size, text, receiver, message)
    local height = tonumber(size) or 160
    local buttonY = math.floor(330 - 8 - height / 2 - 44)
    SendMessage(dialog, "template OkDialog")
    SendMessage(dialog, "defineText [text] " .. text)
    SendMessage(dialog, "defineText [buttonY] " .. string.format("%d", buttonY))
    SendMessage(dialog, "defineText [receiver] " .. receiver)
    SendMessage(dialog, "defineText [ok] " .. message)
    SendMessage(dialog, "create instance")
end

-- A question with Yes and No, each sending its message to the receiver.
function YesNoDialog(dialog, text, receiver, yes, no)
    SendMessage(dialog, "template YesNoDialog")
    SendMessage(dialog, "defineText [text] " .. text)
    SendMessage(dialog, "defineText [receiver] " .. receiver)
    SendMessage(dialog, "defineText [yes] " .. yes)
    SendMessage(dialog, "defineText [no] " .. no)
    SendMessage(dialog, "create instance")
end

-- The level editor's one-line question: the edit box of that name under the
-- caption (a text's id, or "hack:" and the text itself), with OK and Cancel
-- sending their messages to the game field.
function EditorEditBoxDialog(dialog, edit, caption, ok, cancel)
    SendMessage(dialog, "template TwoButtonsEditDialogTemplate")
    SendMessage(dialog, "defineText [editName] " .. edit)
    SendMessage(dialog, "defineText [editWidth] 200")
    SendMessage(dialog, "defineText [resourceName] hack:" .. caption)
    SendMessage(dialog, "defineText [dialogMessageReceiver] GameField")
    SendMessage(dialog, "defineText [okMessage] " .. ok)
    SendMessage(dialog, "defineText [cancelMessage] " .. cancel)
    SendMessage(dialog, "create instance")
end

-- Opens the players dialog; the receiver gets the message when it closes.
function ShowPlayers(receiver, message)
    SendMessage("Players dispatcher", "report finish to " .. receiver)
    SendMessage("Players dispatcher", "set finish message " .. message)
    SendMessage("Players dispatcher", "Show dialog")
end

-- A per-player text, or the default when the player has none; read only,
-- nothing is stored.
function LocalStringOr(name, default)
    if PermanentStorage.IsLocalNameDefined(name) then
        return PermanentStorage.GetLocalString(name)
    end
    return default
end

-- The menu music of the active player's current tank's type.
function MenuTrack()
    return LocalStringOr(LocalStringOr("Current Tank", "1") .. " Tank Type", "1") .. "Menu"
end

-- A new player named in the players dialog. Until the first tank can be
-- chosen the player starts at once: created (CreateNewPlayer gives the
-- tanks), made active, and the dialog closes; a glass keeps the hands off
-- while the name dialog slides out.
function StartChooseTank()
    local name = string.match(SendMessageReply("Player name edit", "get value"), "^ *(.-) *$")
    if name == "" or PermanentStorage.DoesPlayerExist(name) then
        WriteToLog("Players: no new player '" .. name .. "'")
        return
    end
    Sound:FadeOutTrack(MenuTrack(), 1.0)
    PermanentStorage.CreatePlayer(name)
    Sound:FadeInTrack(MenuTrack(), 1.0, true)
    WriteToLog("Players: new player " .. name)
    SendMessage("Screen", "template ZGlassTemplate")
    SendMessage("Screen", "create top instance")
    SendMessage("EditBoxDialogMover", "report arrival to lua:GameFunc")
    SendMessage("EditBoxDialogMover", "set arrival message New player dialog out")
    SendMessage("EditBoxDialogMover", "move to out")
    SendMessage("Players dispatcher", "Players dialog cancel pressed")
end

-- The new player's name dialog has left: it and the glass go.
function NewPlayerDialogOut()
    SendMessage("post:Player name edit holder", "clear children list")
    SendMessage("post:Screen", "erase top child")
end

-- The main screen's picture buttons, after MainScreenFunc logged them:
-- Help turns the tip at the top to the next one.
function MenuPictureButton(message)
    if message == "Help" then
        PermanentStorage.SetLocalInt("Menu tip", 1 - PermanentStorage.GetLocalIntOrDef("Menu tip", 0))
    end
end

-- The screensaver's settings, opened from the tank screen.
function ShowScreensaverOptions()
    ShowScreen("ui/screensaver.xml")
end

-- The player's picture of the tank the screensaver shows (the settings
-- screen has made it).
function ScreensaverTankPicture()
    local tank = math.floor(tonumber(PermanentStorage.GetLocalStringOrDef("Screensaver Tank", "1")) or 1)
    return Application.getDataFolder() .. "textures/choose_tank/tanks/" ..
        string.format("%d_tank_%d.jpg", PermanentStorage.GetLocalInt("_Id"), tank)
end

-- What the player is told when the desktop refuses the screensaver or the
-- wallpaper, by the reason DesktopRefusal gives; any other reason is told
-- by the log.
ScreensaverRefusalTexts = {
    ["no xscreensaver"] = "ScreensaverNeedsXScreenSaver",
    ["no game program"] = "ScreensaverNeedsProgram",
    ["unknown desktop"] = "WallpaperUnknownDesktop",
    ["no desktop tool"] = "WallpaperNeedsTool",
}

-- A message box of up to five lines.
function ScreensaverMessage(text)
    WriteToLog("Screensaver screen: " .. text)
    OkDialog("Screensaver modal dialog", 160, text, "lua:ScreensaverScreenFunc", "dialog closed")
end

-- Messages of the screensaver's settings screen: its buttons, its message
-- box and Escape.
function ScreensaverScreenFunc(message)
    if message == "install" then
        local text = "ScreensaverInstalled"
        if not InstallScreensaver() then
            text = ScreensaverRefusalTexts[DesktopRefusal()] or "ScreensaverNotInstalled"
        end
        ScreensaverMessage(text)
    elseif message == "wallpaper" then
        WriteToLog("Screensaver screen: wallpaper")
        InstallWallpaperAsBmp(ScreensaverTankPicture())
        local refusal = DesktopRefusal()
        if refusal ~= "" then
            ScreensaverMessage(ScreensaverRefusalTexts[refusal] or "WallpaperNotSet")
        end
    elseif message == "dialog closed" then
        SendMessage("Screensaver modal dialog", "hide")
    elseif message == "back" then
        WriteToLog("Screensaver screen: back")
        ShowTank()
    end
end

-- The credits and the intro, opened from the main screen.
function ShowCredits()
    CreateNewPlayer()
    ShowScreen("ui/credits.xml")
end

function CreditsFunc(message)
    WriteToLog("Credits: " .. message)
    ShowScreen("ui/mainscreen.xml")
end

function ShowMainMenu()
    ShowScreen("ui/mainscreen.xml")
end

function ShowIntro()
    ShowScreen("ui/intro.xml")
    SendMessage("Intro text", "start")
    SendMessage("Intro hint", "flash")
    SendMessage("Intro later", "Intro end, run, 7.5")
    SendMessage("Intro later", "Intro end, play effect, 8.5")
end

-- The end of the intro ("onClose" of its last picture, or Escape): the
-- menu comes once the intro's own frame is over.
function IntroDone()
    WriteToLog("Intro: done")
    SendMessage("post:lua:ShowMainMenu", "")
end

-- The tank screen's photo: built in its list, removed once it has played,
-- which writes its thumbnail and slides the panel in.
function TakePhoto()
    SendMessage("Photo list", "template FlashTemplate")
    SendMessage("Photo list", "create top instance")
end

function PhotoDone()
    SendMessage("Photo list", "erase top child")
end

-- The photo album: shown from the main screen, back to it.
function ShowAlbum()
    ShowScreen("ui/album.xml")
end

function AlbumFunc(message)
    WriteToLog("Album: " .. message)
    ShowScreen("ui/mainscreen.xml")
end

-- The main screen's stretch panel in developer mode.
function MainScreenAndShopFunc(message)
    WriteToLog("Main screen and shop: " .. message)
end

-- The main screen's help, once per player: shown when the screen is
-- built, gone for good at the first press or key.
function ShowMainScreenHelp()
    if not PermanentStorage.GetLocalBoolOrDef("Main screen help seen", false) then
        SendMessage("Main screen help", "template Main screen help")
        SendMessage("Main screen help", "create top instance")
    end
end

function EndMainScreenHelp()
    WriteToLog("Main screen: help done")
    PermanentStorage.SetLocalBool("Main screen help seen", true)
    SendMessage("Main screen help", "clear children list")
end

-- The start itself. The screensaver loads behind its black screen only what
-- the tank needs.
-- The logo's glints play on the load screen.
LoadParticles("particles/fireworks.xml")
LoadEffects("particles/fireworks.xml")
local screensaver = PermanentStorage.GetGlobalBoolOrDef("temp:ScreensaverMode", false)
if not screensaver then
    LoadResource("loadscreen_resources.xml")
    LoadControlTree("ui/loadscreen.xml")
    SendMessage("Load screen bubbles", "run")
end

LoadResource("resources.xml")
-- The texts of the locale in the settings, in the fonts loaded just now.
LoadText("text/texts.xml")
-- A new player named by GameInfo.xml, in English, takes the first player's
-- name in the game's language, unless a player of that name exists.
if PermanentStorage.GetGlobalBoolOrDef("temp:newPlayerFromGameInfo", false) then
    local named = PermanentStorage.GetActivePlayerName()
    local name = ResourceManager.GetString("FirstPlayerName")
    if name ~= "" and name ~= named and not PermanentStorage.DoesPlayerExist(name) then
        WriteToLog("Players: the first player is " .. name)
        PermanentStorage.RenamePlayer(named, name)
    end
end
LoadParticles("particles/particles.xml")
LoadParticles("particles/effects.xml")
LoadEffects("particles/effects.xml")
LoadEffects("particles/burst.xml")
LoadResource("tank_resources.xml")
LoadTemplate("ui/tank_templates.xml")
LoadResource("cups_resources.xml")
LoadTemplate("ui/cups_templates.xml")
LoadEffects("particles/cup_effects.xml")
LoadResource("choosetank_resources.xml")
LoadTemplate("ui/choosetank_templates.xml")
LoadResource("tutorial_resources.xml")
LoadTemplate("ui/tutorial_templates.xml")
LoadResource("fish_resources.xml")
LoadTemplate("ui/fish_templates.xml")
LoadEffects("particles/fish_effects.xml")
LoadResource("plant_resources.xml")
LoadTemplate("ui/plant_templates.xml")
LoadEffects("particles/plant_effects.xml")
LoadResource("shop_resources.xml")
LoadTemplate("ui/shop_templates.xml")
LoadResource("shop_screen_resources.xml")
LoadTemplate("ui/shop_screen_templates.xml")

if screensaver then
    ShowScreensaverTank()
    return
end
LoadResource("field_resources.xml")
LoadTemplate("ui/field_templates.xml")
LoadEffects("particles/field.xml")
LoadTemplate("ui/dialogs.xml")
LoadTemplate("ui/players_templates.xml")
LoadTemplate("ui/menu_templates.xml")
LoadTemplate("ui/help_templates.xml")
LoadTemplate("ui/anim_templates.xml")
LoadResource("scenes/scene_resources.xml")

-- The main screen shows the player's money: a new player's pays for a fish.
PermanentStorage.GetLocalIntOrDef("Money", 150)
ShowScreen("ui/mainscreen.xml")
-- The menu music of the active player's tank type.
Sound:FadeInTrack(MenuTrack(), 2.0)
Application.StartGame()
