-- The functions the engine calls at start-up and while the game runs.

function RegisterConsoleCommands()
	Console:RegisterCommand('help')
	Console:RegisterCommand('version')
end

function InitResources()
	LoadMusic('Theme', 'Sounds\\Music\\Theme.ogg')
	LoadSound('Click', 'Sounds\\Sounds\\Click.wav')
	-- The level's: the hint's sparkle, a find, a wrong click, the drawer's lever.
	LoadSound('Hint', LibraryLayout.sounds.hint)
	LoadSound('Found', LibraryLayout.sounds.found)
	LoadSound('Wrong', LibraryLayout.sounds.wrong)
	LoadSound('Lever', LibraryLayout.sounds.lever)
	LoadVoice('Welcome', 'Sounds\\Voices\\Welcome.ogg')
	Log('Resources are initialised.')
end

function StartApplication()
	PlayMusic('Theme', true)
	-- The welcome line belongs to no screen yet: it plays once and its entity stays idle.
	CreateVoiceEntity('Welcome'):PlaySound(false)
	-- The tools the level will offer, and a first look at the screen's middle.
	local tools = ParseToolsDirectory('Data/Tools')
	local middle = Vector(SCR_W, SCR_H) / 2
	Log(string.format('%d tools; the middle of the screen is at %d, %d', tools:size(), middle.x, middle.y))
	GTimerDoString("Log('A minute in the manor.')", 60)
	GreetPlayer()
	-- The title follows the intro.
	PlayIntro()
	WatchCursor()
	Log(GAME_TITLE .. ' started.')
end

-- The hand promises a click: it shows over the buttons of a shown screen and over the level's
-- own controls, and nowhere else. The next look is asked for first, so that a failing look
-- does not end the watch.
function WatchCursor()
	GTimerDoString('WatchCursor()', 0.05)
	local over = MenuUnderMouse() or LevelControlUnderMouse()
	APP:SetCustomCursor(over and 'CursorActive' or 'CursorDefault')
end

-- The player of this run: the one chosen last time, or else the first. A first run has no
-- player yet: the players screen comes after the title and asks for one.
function GreetPlayer()
	local players = PlayerProfilesManager
	local player = players:GetCurrPlayer()
	if player == nil and players:GetProfilesCount() > 0 then
		players:SetCurrPlayer(players:GetPlayers():get(0).name)
		player = players:GetCurrPlayer()
	end
	if player == nil then
		Log('No player yet.')
		return
	end
	Log('Welcome back, ' .. player.name .. '.')
	CountVisit(player)
end

-- After the title: the menu, or on a first run the players screen.
function ShowFirstScreen()
	if PlayerProfilesManager:GetCurrPlayer() == nil then
		ShowPlayers()
	else
		ShowMenu()
	end
end

function PerformExit()
	Log(GAME_TITLE .. ' is closing.')
end

function AppFocusLost()
end

function AppFocusGain()
end

-- The options screen shows the change once the settings have taken it in; a switch that
-- could not be made is told.
function FullScreenChange()
	NoteFullScreenToggle()
	GTimerDoString('RefreshOptionChecks()', 0)
end

function WideScreenChange()
end

-- The engine's messages go to the log and on a board over the screens.
function DisplayMessage(title, text)
	Log(title .. ': ' .. text)
	ShowMessage(title, text)
end
