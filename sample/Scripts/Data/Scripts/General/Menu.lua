-- The main menu: a panel on the right of the dusk scene, clear of the manor and the moon,
-- with the player's name at its head and three plank buttons below. It fades in over the
-- title once the title has built itself up.

MENU_FONT = 'Data/Fonts/Main.fnt'
MENU_SMALL_FONT = 'Data/Fonts/Small.fnt'

-- The panel's middle; everything on it is placed from here.
local MENU_X, MENU_Y = 848, 510

local TEXT_COLOUR = 'FFF0C45A'
local HOVER_COLOUR = 'FFFFF4D0'
local NAME_COLOUR = 'FFFFF0D8'

-- Name, string key, action; top to bottom.
local BUTTONS = {
	{ 'Play', 'MENU_PLAY', 'MenuPlay' },
	{ 'Options', 'MENU_OPTIONS', 'MenuOptions' },
	{ 'Quit', 'MENU_QUIT', 'MenuQuit' },
}

-- Mist drifting over the panel's foot: colour on the left half of the clip, its opacity on
-- the right. It lies over the panel and under the texts and buttons, and takes no clicks.
MENU_MIST_VIDEO = 'Data/Video/Mist.ogv'
local MIST_X, MIST_Y = MENU_X, MENU_Y + 130

-- Nothing is shown until ShowMenu; the entities of an earlier engine are not this one's.
MenuRoot, MenuButtons, MenuPlayerName, MenuMist = nil, nil, nil, nil

local function MenuText(text, y, colour)
	text:AttachTo(MenuRoot)
	text:SetXY(MENU_X, y)
	text:SetZ(1)
	text:SetColor(colour)
	return text
end

function ShowMenu()
	HideMenu()
	MenuRoot = CreateAutoRegisterEntity()
	MenuRoot:SetZ(2)
	MenuRoot:SetOpacity(0)

	local backdrop = CreateCompositionSequence()
	backdrop:SetConsiderParentOpacity(true)
	local panel = CreateCompositionElement('Data/Textures/Menu/Panel.png')
	panel:SetHotSpot(150, 200)
	panel:SetXY(MENU_X, MENU_Y)
	backdrop:AddElement(panel)
	backdrop:AttachTo(MenuRoot)
	backdrop:Play()

	MenuMist = CreateVideoEntity(MENU_MIST_VIDEO, '', '', true)
	MenuMist:AttachTo(MenuRoot)
	MenuMist:SetXY(MIST_X, MIST_Y)
	MenuMist:SetZ(0.5)
	MenuMist:SetLoop(true)
	MenuMist:PlayVideo()

	local player = PlayerProfilesManager:GetCurrPlayer()
	MenuText(CreateTextEntity(MENU_SMALL_FONT, 'MENU_WELCOME'), MENU_Y - 158, TEXT_COLOUR)
	MenuPlayerName = MenuText(CreateTextEntityWOLocalization(MENU_FONT, player and player.name or ''), MENU_Y - 128,
		NAME_COLOUR)

	MenuButtons = {}
	for n, entry in ipairs(BUTTONS) do
		local name, key, action = entry[1], entry[2], entry[3]
		local button = CreateButton('MenuButtonUp', 'MenuButtonOver', 'MenuButtonDown', name, nil)
		button:AttachTo(MenuRoot)
		button:SetZ(1)
		button:SetXY(MENU_X, MENU_Y - 40 + (n - 1) * 85)
		button:SetMouseOverScale(1.05)
		button:SetAction(action)
		button:SetActionSound('Click')
		button:SetTitle(GetString(key))
		local caption = button:GetCaption()
		caption:SetFont(MENU_FONT)
		caption:SetColor(TEXT_COLOUR)
		caption:SetHighlightColor(HOVER_COLOUR)
		-- The letters' middle sits above the line's middle, where descenders have their room.
		caption:SetXY(0, 3)
		MenuButtons[n] = button
	end
	FadeMenuIn()
	Log('The main menu is shown.')
end

function HideMenu()
	if MenuRoot ~= nil then
		MenuRoot:Destroy()
	end
	MenuRoot, MenuButtons, MenuPlayerName, MenuMist = nil, nil, nil, nil
end

function FadeMenuIn()
	if MenuRoot == nil then
		return
	end
	local opacity = math.min(1, MenuRoot:GetOpacity() + 0.125)
	MenuRoot:SetOpacity(opacity)
	if opacity < 1 then
		GTimerDoString('FadeMenuIn()', 0.03)
	end
end

-- Whether the pointer is over one of the menu's buttons.
function MenuUnderMouse()
	for _, button in ipairs(MenuButtons or {}) do
		if button:IsMouseOver() then
			return true
		end
	end
	return false
end

-- The play and options screens come later; for now each button leaves a line in the log.
function MenuPlay()
	Log('Menu: Play.')
end

function MenuOptions()
	Log('Menu: Options.')
end

function MenuQuit()
	Log('Menu: Quit.')
	APP:Exit()
end
