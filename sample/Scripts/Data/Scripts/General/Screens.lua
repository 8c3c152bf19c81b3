-- What the game's screens share: each is a scripted screen of its own that fades in when it is
-- shown and out when it is left, with its pictures, texts and controls attached to it, on the
-- panel at the right of the dusk scene, clear of the manor and the moon.

MENU_FONT = 'Data/Fonts/Main.fnt'
MENU_SMALL_FONT = 'Data/Fonts/Small.fnt'
MENU_TEXTURES = 'Data/Textures/Menu/'

-- Opacity per second: a screen comes or goes in half a second.
SCREEN_FADE_SPEED = 2

-- The panel's middle; everything on a screen is placed from here. The panel's picture
-- reaches further down than up, so the lowest plank stands clear of its border.
PANEL_X, PANEL_Y = 848, 510
local PANEL_W, PANEL_H = 300, 440
local PANEL_DROP = 20

TEXT_COLOUR = 'FFF0C45A'
HOVER_COLOUR = 'FFFFF4D0'
NAME_COLOUR = 'FFFFF0D8'

-- The planks: three looks one above the other, 260 x 64 for the long ones, 124 x 44 for
-- the short ones.
local PLANK_W, PLANK_H = 260, 64
local SMALL_W, SMALL_H = 124, 44

-- The buttons under the pointer, by name, as the screens report them, and the buttons that
-- are greyed, by name: the pointer over them stays the arrow.
HoveredButtons = {}
DisabledButtons = {}

function ScreenButtonMouseEnter(name)
	HoveredButtons[name] = true
end

function ScreenButtonMouseLeave(name)
	HoveredButtons[name] = nil
end

-- Whether the pointer is over a button of a shown screen that can be clicked.
function MenuUnderMouse()
	for name in pairs(HoveredButtons) do
		if not DisabledButtons[name] then
			return true
		end
	end
	return false
end

-- Greys the button `name` or makes it clickable again.
function SetButtonEnabled(button, name, enabled)
	button:SetEnabled(enabled)
	DisabledButtons[name] = (not enabled) or nil
end

-- Whether the pointer is on the panel while a screen stands on it: a press there is the
-- screen's, not the fireflies'.
function PanelUnderMouse()
	local current = GM:GetCurrentScreen()
	if current == nil or current:IsHidden() then
		return false
	end
	local mouse = GetMousePos()
	return math.abs(mouse.x - PANEL_X) <= PANEL_W / 2 and math.abs(mouse.y - PANEL_Y - PANEL_DROP) <= PANEL_H / 2
end

-- A screen that is not shown yet: it stands transparent until EnterScreen fades it in.
function NewScreen()
	local screen = CreateScreen()
	screen:SetZ(2)
	screen:SetOpacity(0)
	screen:SetFadeSpeedMultiplier(SCREEN_FADE_SPEED)
	return screen
end

-- The screen becomes the current one and fades in.
function EnterScreen(screen)
	GM:SetCurrentScreen(screen)
	screen:ScreenShow()
	RememberFullScreen()
end

-- A picture of the menu folder, w × h, centred on (x, y), over the panel and behind the
-- screen's texts and controls.
function AddPicture(screen, picture, x, y, w, h)
	local sequence = CreateCompositionSequence()
	sequence:SetConsiderParentOpacity(true)
	local element = CreateCompositionElement(MENU_TEXTURES .. picture)
	element:SetHotSpot(w / 2, h / 2)
	element:SetXY(x, y)
	sequence:AddElement(element)
	-- Compositions are shared by their holders rather than handed to the entity manager, so
	-- the screen takes them as children, not as elements of its own.
	sequence:AttachTo(screen)
	sequence:SetZ(0.25)
	sequence:Play()
	return sequence
end

function AddPanel(screen)
	local panel = AddPicture(screen, 'Panel.png', PANEL_X, PANEL_Y + PANEL_DROP, PANEL_W, PANEL_H)
	panel:SetZ(0)
	return panel
end

-- Any entity placed on the screen at (x, y), over its pictures.
function AddElement(screen, element, x, y)
	screen:AttachElement(element)
	element:SetXY(x, y)
	element:SetZ(1)
	return element
end

function AddText(screen, text, x, y, colour)
	AddElement(screen, text, x, y)
	text:SetColor(colour)
	return text
end

-- The three looks of a plank, cut from their sheet once and kept for the whole run: a button
-- draws copies of them, and the copies do not keep the sheet loaded.
local plankLooks = {}

local function PlankLooks(sheet, w, h)
	if plankLooks[sheet] == nil then
		local looks = {}
		for n = 0, 2 do
			local look = CreateAnimationByTextureName(MENU_TEXTURES .. sheet)
			look:SetTextureRect(0, n * h, w, h)
			look:SetHotSpot(w / 2, h / 2)
			looks[#looks + 1] = look
		end
		plankLooks[sheet] = looks
	end
	return plankLooks[sheet]
end

-- A plank button (a short one when `small`) titled by the string key, reporting to its screen
-- and running the global function `action` when clicked.
function AddButton(screen, name, key, action, x, y, small)
	local looks = small and PlankLooks('SmallButtons.png', SMALL_W, SMALL_H) or PlankLooks('Buttons.png', PLANK_W, PLANK_H)
	local button = CreateButton(looks[1], looks[2], looks[3], name, screen)
	AddElement(screen, button, x, y)
	button:SetMouseOverScale(1.05)
	button:SetAction(action)
	button:SetActionSound('Click')
	button:SetTitle(GetString(key))
	local caption = button:GetCaption()
	caption:SetFont(small and MENU_SMALL_FONT or MENU_FONT)
	caption:SetColor(TEXT_COLOUR)
	caption:SetHighlightColor(HOVER_COLOUR)
	-- The letters' middle sits above the line's middle, where descenders have their room.
	caption:SetXY(0, small and 2 or 3)
	return button
end

-- Buttons that take no click until their screen stands whole: while it fades in they are
-- paused, so a press made then, or one still held from the screen before, is not theirs. A
-- click made as fast as the last one may land where another screen's button stood.
local held = {}

local function ReleaseShownButtons()
	for screen, buttons in pairs(held) do
		local ok, standing = pcall(function()
			return screen:GetOpacity() >= 1 and not screen:IsHidden()
		end)
		if not ok then
			held[screen] = nil
		elseif standing then
			held[screen] = nil
			for _, button in ipairs(buttons) do
				button:Go()
			end
		end
	end
	return next(held) ~= nil
end

function WatchHeldButtons()
	if ReleaseShownButtons() then
		GTimerDoString('WatchHeldButtons()', 0)
	end
end

-- Enters the screen, holding its buttons until it has faded in.
function EnterScreenHolding(screen, buttons)
	EnterScreen(screen)
	local watching = next(held) ~= nil
	held[screen] = buttons
	for _, button in ipairs(buttons) do
		button:Stop()
	end
	if not watching then
		GTimerDoString('WatchHeldButtons()', 0)
	end
end

-- A message board over the panel: a title, a text and its answers, each { name, string key,
-- function }. Until an answer is clicked nothing beneath the board takes a click; the answer
-- closes the board, then its function runs. A new board replaces one that stands.
local DIALOG_W, DIALOG_H = 300, 200
local DIALOG_X, DIALOG_Y = PANEL_X, PANEL_Y + PANEL_DROP
local DIALOG_TEXT_W = 260
-- A text entity's alignment: centred lines in its box.
local ALIGN_CENTRE = 2
DialogRoot, DialogText = nil, nil

-- The board goes at once: while it faded out it would still cover the screen beneath.
function CloseDialog()
	if DialogRoot == nil then
		return
	end
	DialogRoot:Destroy()
	DialogRoot, DialogText = nil, nil
	for name in pairs(HoveredButtons) do
		if name:find('^Dialog') then
			HoveredButtons[name] = nil
		end
	end
end

local function Answered(answer)
	CloseDialog()
	if answer.run ~= nil then
		answer.run()
	end
end

function ShowDialog(title, text, answers)
	CloseDialog()
	local screen = NewScreen()
	screen:SetZ(4)
	-- The board's screen covers the whole window, so the controls beneath it take no click.
	screen:SetRect(0, 0, SCR_W, SCR_H)
	AddPicture(screen, 'Dialog.png', DIALOG_X, DIALOG_Y, DIALOG_W, DIALOG_H)
	AddText(screen, CreateTextEntityWOLocalization(MENU_FONT, title), DIALOG_X, DIALOG_Y - 64, NAME_COLOUR)
	local body = AddText(screen, CreateTextEntityWOLocalization(MENU_SMALL_FONT, text), DIALOG_X, DIALOG_Y - 14,
		HOVER_COLOUR)
	body:SetTextAlignment(ALIGN_CENTRE)
	body:SetBorderSize(DIALOG_TEXT_W, 70)
	local step = 140
	local left = DIALOG_X - (#answers - 1) * step / 2
	for n, answer in ipairs(answers) do
		local name = 'Dialog' .. answer[1]
		local handler = { run = answer[3], Chosen = Answered }
		local button = AddButton(screen, name, answer[2], 'CloseDialog', left + (n - 1) * step, DIALOG_Y + 60, true)
		button:SetAction('Chosen', handler)
	end
	DialogRoot, DialogText = screen, body
	screen:ScreenShow()
	Log('Dialog: ' .. title .. '.')
	return screen
end

-- A message that only needs reading: the board with OK.
function ShowMessage(title, text, after)
	return ShowDialog(title, text, { { 'OK', 'DIALOG_OK', after } })
end
