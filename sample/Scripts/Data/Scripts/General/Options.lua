-- The options screen: a slider for each of the sound, music and voice volumes and check boxes
-- for full screen and the drawn cursor, each handed to the game manager as it changes. The
-- game manager keeps them in the current player's profile, which is written when the screen
-- is left (and at exit), so the next start shows them again. The full screen box shows the
-- window as it is: a display without a mode for the game keeps it windowed, and says so.

-- Label string key, then the game manager's getter and setter; top to bottom.
local SLIDERS = {
	{ name = 'Sound', key = 'OPTIONS_SOUND', get = 'GetSoundVolume', set = 'SetSoundVolume', click = true },
	{ name = 'Music', key = 'OPTIONS_MUSIC', get = 'GetMusicVolume', set = 'SetMusicVolume' },
	{ name = 'Voice', key = 'OPTIONS_VOICE', get = 'GetVoiceVolume', set = 'SetVoiceVolume' },
}
local CHECKS = {
	{ name = 'FullScreen', key = 'OPTIONS_FULL_SCREEN', get = function() return APP:IsFullScreen() end,
		set = 'SetFullScreen' },
	{ name = 'CustomCursor', key = 'OPTIONS_CUSTOM_CURSOR', get = function() return GM:GetShowCustomCursor() end,
		set = 'SetShowCustomCursor' },
}

-- The text alignments of a text entity.
local ALIGN_LEFT, ALIGN_RIGHT = 0, 1

-- The track's middle and size; the knob is as wide as the room kept free at the track's ends.
-- A slider's label ends a little left of its track; a check box's label starts a little right
-- of its box.
local TRACK_X, TRACK_W, TRACK_H, KNOB_W, KNOB_H = 888, 180, 20, 20, 28
local LABEL_RIGHT = TRACK_X - TRACK_W / 2 - 12
local SLIDER_TOP, SLIDER_STEP = 440, 44
local BOX_X, BOX_SIZE = 730, 28
local CHECK_LABEL_LEFT = BOX_X + BOX_SIZE / 2 + 12
local CHECK_TOP, CHECK_STEP = 574, 38

-- Nothing stands until ShowOptions. The sliders and check boxes by name.
OptionsRoot, OptionsSliders, OptionsChecks = nil, nil, nil
local checkHandlers = {}

-- A slider moved: the volume follows it as it moves; letting go of the sound slider plays the
-- click so that the player hears the level.
local function SliderChanged(self)
	local value = self.control:GetValue()
	GM[self.set](GM, value)
	if not self.control:IsDragging() then
		Log(string.format('Options: %s %.2f.', self.name, value))
		if self.click then
			PlaySound('Click')
		end
	end
end

-- A setting that did not take (full screen without a mode for it: the engine has said why)
-- is handed back as it is, so the profile keeps what the game shows, and the box follows.
local function CheckChanged(self)
	local on = self.control:GetState() ~= 0
	GM[self.set](GM, on)
	RememberFullScreen()
	local now = self.get()
	if now ~= on then
		GM[self.set](GM, now)
		self.control:SetState(now and 1 or 0)
		Log(string.format('Options: %s stays %s.', self.name, now and 'on' or 'off'))
		return
	end
	Log(string.format('Options: %s %s.', self.name, on and 'on' or 'off'))
end

-- The check boxes follow the settings, which may change while the screen stands (Alt+Enter
-- switches the full screen).
function RefreshOptionChecks()
	for _, handler in ipairs(checkHandlers) do
		handler.control:SetState(handler.get() and 1 or 0)
	end
end

-- The window's mode as last seen. After a switch by the keys that left it unchanged the
-- display had no mode for the game, and the player is told.
local lastFullScreen = nil

function NoteFullScreenToggle()
	local full = APP:IsFullScreen()
	if lastFullScreen ~= nil and full == lastFullScreen and not full then
		Log('Options: the switch to full screen did not happen.')
		DisplayMessage(GetString('WARNING'), GetString('FULLSCREEN_NOT_SUPPORTED'))
	end
	lastFullScreen = full
end

-- The mode the keys' next switch starts from; the screens note it as they are shown, and
-- the full screen box as it switches.
function RememberFullScreen()
	lastFullScreen = APP:IsFullScreen()
end

function ShowOptions()
	OptionsRoot = NewScreen()
	AddPanel(OptionsRoot)
	AddText(OptionsRoot, CreateTextEntity(MENU_FONT, 'OPTIONS_TITLE'), PANEL_X, PANEL_Y - 140, NAME_COLOUR)

	OptionsSliders = {}
	for n, entry in ipairs(SLIDERS) do
		local y = SLIDER_TOP + (n - 1) * SLIDER_STEP
		local label = AddText(OptionsRoot, CreateTextEntity(MENU_SMALL_FONT, entry.key), LABEL_RIGHT, y, TEXT_COLOUR)
		label:SetTextAlignment(ALIGN_RIGHT)
		-- The track is a picture of its own so that it fades with the screen.
		AddPicture(OptionsRoot, 'SliderTrack.png', TRACK_X, y, TRACK_W, TRACK_H)
		local slider = CreateSlider()
		AddElement(OptionsRoot, slider, TRACK_X, y)
		slider:SetRect(TRACK_X - TRACK_W / 2, y - KNOB_H / 2, TRACK_W, KNOB_H)
		slider:SetKnobSize(KNOB_W)
		slider:SetFillTexture(MENU_TEXTURES .. 'SliderFill.png')
		slider:SetKnobTexture(MENU_TEXTURES .. 'SliderKnob.png')
		slider:SetValue(GM[entry.get](GM))
		local handler = { control = slider, name = entry.name, set = entry.set, click = entry.click,
			Changed = SliderChanged }
		slider:SetAction('Changed', handler)
		OptionsSliders[entry.name] = slider
	end

	OptionsChecks, checkHandlers = {}, {}
	for n, entry in ipairs(CHECKS) do
		local y = CHECK_TOP + (n - 1) * CHECK_STEP
		-- The empty box is a picture; the check box draws only the mark, so both fade.
		AddPicture(OptionsRoot, 'CheckBox.png', BOX_X, y, BOX_SIZE, BOX_SIZE)
		local label = AddText(OptionsRoot, CreateTextEntity(MENU_SMALL_FONT, entry.key), CHECK_LABEL_LEFT, y,
			TEXT_COLOUR)
		label:SetTextAlignment(ALIGN_LEFT)
		local box = CreateCheckBox()
		AddElement(OptionsRoot, box, BOX_X, y)
		box:SetRect(BOX_X - BOX_SIZE / 2, y - BOX_SIZE / 2, BOX_SIZE, BOX_SIZE)
		box:SetOnTexture(MENU_TEXTURES .. 'CheckMark.png')
		local handler = { control = box, name = entry.name, set = entry.set, get = entry.get, Changed = CheckChanged }
		box:SetAction('Changed', handler)
		OptionsChecks[entry.name] = box
		checkHandlers[#checkHandlers + 1] = handler
	end
	RefreshOptionChecks()

	AddButton(OptionsRoot, 'Back', 'OPTIONS_BACK', 'OptionsBack', PANEL_X, PANEL_Y + 156)
	EnterScreen(OptionsRoot)
	Log('The options are shown.')
end

-- Back to the menu; the choices are written to the player's profile now, not only at exit.
function OptionsBack()
	Log('Options: Back.')
	PlayerProfilesManager:SavePlayers()
	OptionsRoot:ScreenDestroy()
	OptionsRoot, OptionsSliders, OptionsChecks, checkHandlers = nil, nil, nil, {}
	ShowMenu()
end
