-- The main menu: a screen on the panel with the player's name and what the player has done at
-- its head and four plank buttons below. It fades in over the title once the title has built
-- itself up, fades out while the options or players screen or the question before quitting
-- stands, and fades back in when that screen is left. Its buttons take no click until it
-- stands whole: those screens' own buttons lie where the menu's are.

-- The menu's buttons stand this far apart, the first this far below the panel's middle.
local BUTTON_TOP, BUTTON_STEP = -55, 70

-- Name, string key, action; top to bottom.
local BUTTONS = {
	{ 'Play', 'MENU_PLAY', 'MenuPlay' },
	{ 'Players', 'MENU_PLAYERS', 'MenuPlayers' },
	{ 'Options', 'MENU_OPTIONS', 'MenuOptions' },
	{ 'Quit', 'MENU_QUIT', 'MenuQuit' },
}

-- Mist drifting over the panel's foot: colour on the left half of the clip, its opacity on
-- the right. It lies over the panel and under the texts and buttons, and takes no clicks.
MENU_MIST_VIDEO = 'Data/Video/Mist.ogv'
local MIST_X, MIST_Y = PANEL_X, PANEL_Y + 130

-- The lines at the head: the welcome, the player's name, then the player's progress.
local WELCOME_Y, NAME_Y, PROGRESS_Y = PANEL_Y - 172, PANEL_Y - 147, PANEL_Y - 120

-- Nothing is shown until ShowMenu; the entities of an earlier engine are not this one's.
MenuRoot, MenuButtons, MenuPlayerName, MenuProgress, MenuMist = nil, nil, nil, nil, nil

local function CurrentPlayerName()
	local player = PlayerProfilesManager:GetCurrPlayer()
	return player and player.name or ''
end

-- The current player's finished level, kept in the player's game state; nothing before it.
local function CurrentProgress()
	local player = PlayerProfilesManager:GetCurrPlayer()
	if player ~= nil and player.gameState:HasState('finished_Library') then
		return GetString('LIBRARY_SEARCHED')
	end
	return ''
end

-- Builds the menu the first time; later it comes back as it was, for the current player.
function ShowMenu()
	if MenuRoot ~= nil then
		MenuPlayerName:SetText(CurrentPlayerName())
		MenuProgress:SetText(CurrentProgress())
		EnterScreenHolding(MenuRoot, MenuButtons)
		Log('The main menu is shown.')
		return
	end
	MenuRoot = NewScreen()
	AddPanel(MenuRoot)

	MenuMist = CreateVideoEntity(MENU_MIST_VIDEO, '', '', true)
	AddElement(MenuRoot, MenuMist, MIST_X, MIST_Y)
	MenuMist:SetZ(0.5)
	MenuMist:SetLoop(true)
	MenuMist:PlayVideo()

	AddText(MenuRoot, CreateTextEntity(MENU_SMALL_FONT, 'MENU_WELCOME'), PANEL_X, WELCOME_Y, TEXT_COLOUR)
	MenuPlayerName = AddText(MenuRoot, CreateTextEntityWOLocalization(MENU_FONT, CurrentPlayerName()), PANEL_X,
		NAME_Y, NAME_COLOUR)
	MenuProgress = AddText(MenuRoot, CreateTextEntityWOLocalization(MENU_SMALL_FONT, CurrentProgress()), PANEL_X,
		PROGRESS_Y, TEXT_COLOUR)

	MenuButtons = {}
	for n, entry in ipairs(BUTTONS) do
		local name, key, action = entry[1], entry[2], entry[3]
		MenuButtons[n] = AddButton(MenuRoot, name, key, action, PANEL_X, PANEL_Y + BUTTON_TOP + (n - 1) * BUTTON_STEP)
	end
	EnterScreenHolding(MenuRoot, MenuButtons)
	Log('The main menu is shown.')
end

-- Takes the menu away at once, without its fade.
function HideMenu()
	if MenuRoot ~= nil then
		MenuRoot:Destroy()
	end
	MenuRoot, MenuButtons, MenuPlayerName, MenuProgress, MenuMist = nil, nil, nil, nil, nil
	HoveredButtons = {}
end

-- The menu fades out, keeping everything, while another screen takes its place.
local function LeaveMenuFor(show)
	MenuRoot:ScreenHide()
	show()
end

function MenuPlay()
	Log('Menu: Play.')
	StartLevel()
end

-- The menu fades out while the library is built over it. The level covers the whole
-- screen: the title under it is not drawn until the level is left.
function StartLevel()
	MenuRoot:ScreenHide()
	PlayLevel('Library', LibraryLayout)
	if TitleRoot ~= nil then
		TitleRoot:Hide()
	end
end

function MenuPlayers()
	Log('Menu: Players.')
	LeaveMenuFor(ShowPlayers)
end

function MenuOptions()
	Log('Menu: Options.')
	LeaveMenuFor(ShowOptions)
end

-- Quitting is asked first, on a board over the menu; No leaves the menu as it stands.
function MenuQuit()
	Log('Menu: Quit.')
	ShowDialog(GetString('MENU_QUIT'), GetString('EXIT_CONFIRM'), {
		{ 'Yes', 'DIALOG_YES', function() QuitAnswered(true) end },
		{ 'No', 'DIALOG_NO', function() QuitAnswered(false) end },
	})
end

function QuitAnswered(yes)
	Log(yes and 'Answer: yes.' or 'Answer: no.')
	if yes then
		APP:Exit()
	end
end
