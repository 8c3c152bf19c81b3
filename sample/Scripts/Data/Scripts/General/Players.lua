-- The players screen: the list of players with the current one marked, a field for a new
-- player's name with buttons to create that player or delete the marked one, and OK, which
-- makes the marked player the current one and returns to the menu. A first run, with no
-- players yet, starts here.
--
-- The last player is never deleted: Delete stays greyed while only one is left, so there is
-- always a player to return to the menu with. Delete asks first; a name that cannot be taken
-- is refused with a message saying why.

-- As many players as the list has rows; Create stays greyed while the list is full.
local MAX_PLAYERS = 5
local ROW_H = 26
local LIST_Y = 486
local FIELD_Y, FIELD_W, FIELD_H = 578, 236, 36
local NAME_LENGTH = 16

-- Nothing stands until ShowPlayers.
PlayersRoot, PlayersList, PlayersName, PlayersButtons = nil, nil, nil, nil

-- The players whose visit this run has counted.
local counted = {}

-- One more visit to the manor for the player, once a run.
function CountVisit(player)
	if counted[player.name] then
		return
	end
	counted[player.name] = true
	local state = player.gameState
	local visits = state:HasState('visits') and tonumber(state:GetState('visits'):Get(0)) or 0
	state:SetState('visits', tostring(visits + 1))
	Log(string.format('Visit %d to the manor.', visits + 1))
end

local function Trim(text)
	return (text:gsub('^%s+', ''):gsub('%s+$', ''))
end

-- Lists the players again, marking `chosen` (or else the first), and greys what cannot be done.
local function FillList(chosen)
	PlayersList:RemoveAllItems()
	local players = PlayerProfilesManager:GetPlayers()
	local count = players:size()
	local mark = 0
	for i = 0, count - 1 do
		local name = players:get(i).name
		PlayersList:AddItem(name, i)
		if name == chosen then
			mark = i
		end
	end
	PlayersList:SetSelectedPos(mark)
	SetButtonEnabled(PlayersButtons.Create, 'Create', count < MAX_PLAYERS)
	SetButtonEnabled(PlayersButtons.Delete, 'Delete', count > 1)
	SetButtonEnabled(PlayersButtons.OK, 'OK', count > 0)
end

-- A board over the screen; the name field takes no typing while it stands.
local function Ask(title, text, answers)
	PlayersName:SetEditable(false)
	for _, answer in ipairs(answers) do
		local run = answer[3]
		answer[3] = function()
			if PlayersName ~= nil then
				PlayersName:SetEditable(true)
			end
			if run ~= nil then
				run()
			end
		end
	end
	ShowDialog(title, text, answers)
end

local function Refuse(key, name)
	Ask(GetString('PLAYERS_NEW'), string.format(GetString(key), name), { { 'OK', 'DIALOG_OK' } })
end

function ShowPlayers()
	PlayersRoot = NewScreen()
	AddPanel(PlayersRoot)
	AddText(PlayersRoot, CreateTextEntity(MENU_FONT, 'PLAYERS_TITLE'), PANEL_X, PANEL_Y - 140, NAME_COLOUR)

	AddPicture(PlayersRoot, 'ListFrame.png', PANEL_X, LIST_Y, 250, 142)
	PlayersList = CreateListBoxEntityEx('PlayersList', PlayersRoot)
	AddElement(PlayersRoot, PlayersList, PANEL_X, LIST_Y)
	PlayersList:SetFont(MENU_SMALL_FONT)
	PlayersList:SetColor(TEXT_COLOUR)
	PlayersList:SetLineHeight(ROW_H)
	PlayersList:SetTextOffsetY((ROW_H - 20) / 2)
	-- One row more than a whole number of rows: the last row is drawn only when it fits.
	PlayersList:SetRectSize(236, MAX_PLAYERS * ROW_H + 2)
	PlayersList:SetSelectSprite(CreateAnimationByTextureName(MENU_TEXTURES .. 'ListSelection.png'))
	PlayersList:SetDisplaySelectionUnderText(true)

	AddPicture(PlayersRoot, 'TextFrame.png', PANEL_X, FIELD_Y, 250, 38)
	PlayersName = CreateTextField()
	AddElement(PlayersRoot, PlayersName, PANEL_X, FIELD_Y)
	PlayersName:SetRect(PANEL_X - FIELD_W / 2, FIELD_Y - FIELD_H / 2, FIELD_W, FIELD_H)
	PlayersName:SetFontName(MENU_SMALL_FONT)
	PlayersName:SetMaxLength(NAME_LENGTH)
	-- Every character the font draws, accented letters and marks such as the apostrophe too.
	PlayersName:SetAcceptsFontCharacters(true)
	PlayersName:SetEditable(true)
	-- Enter creates the player, as the Create button does.
	PlayersName:SetAction('PlayersCreate')

	PlayersButtons = {
		Create = AddButton(PlayersRoot, 'Create', 'PLAYERS_CREATE', 'PlayersCreate', PANEL_X - 64, 626, true),
		Delete = AddButton(PlayersRoot, 'Delete', 'PLAYERS_DELETE', 'PlayersDelete', PANEL_X + 64, 626, true),
		OK = AddButton(PlayersRoot, 'OK', 'PLAYERS_OK', 'PlayersOK', PANEL_X, 674),
	}
	local current = PlayerProfilesManager:GetCurrPlayer()
	FillList(current and current.name)
	EnterScreen(PlayersRoot)
	Log('The players are shown.')
end

-- A name that is new, also in other letter case: the players' files must not be mistaken
-- for one another.
function PlayersCreate()
	local name = Trim(PlayersName:GetText())
	if name == '' then
		Log('Players: a new player needs a name.')
		Refuse('PLAYERS_NAME_NEEDED', name)
		return
	end
	if PlayerProfilesManager:GetProfilesCount() >= MAX_PLAYERS then
		Log('Players: the list is full.')
		Refuse('PLAYERS_LIST_FULL', name)
		return
	end
	if PlayerProfilesManager:GetPlayer(name) ~= nil then
		Log('Players: ' .. name .. ' is there already.')
		Refuse('PLAYERS_NAME_TAKEN', name)
		return
	end
	PlayerProfilesManager:AddPlayer(name)
	PlayersName:SetText('')
	Log('New player: ' .. name .. '.')
	FillList(name)
end

-- A player's progress goes with the player: the marked player is deleted only once the
-- question is answered Yes.
function PlayersDelete()
	local name = PlayersList:GetSelectedName()
	if name == '' or PlayerProfilesManager:GetProfilesCount() <= 1 then
		return
	end
	Ask(GetString('PLAYERS_DELETE_TITLE'), string.format(GetString('PLAYERS_DELETE_CONFIRM'), name), {
		{ 'Yes', 'DIALOG_YES', function()
			PlayerProfilesManager:DeletePlayer(name)
			Log('Player deleted: ' .. name .. '.')
			local current = PlayerProfilesManager:GetCurrPlayer()
			FillList(current and current.name)
		end },
		{ 'No', 'DIALOG_NO', function()
			Log('Players: ' .. name .. ' is kept.')
		end },
	})
end

-- The marked player becomes the current one, with that player's options; the list is written
-- now, so a deleted player's file and the list never disagree.
function PlayersOK()
	local name = PlayersList:GetSelectedName()
	if name == '' then
		return
	end
	local current = PlayerProfilesManager:GetCurrPlayer()
	if current == nil or current.name ~= name then
		PlayerProfilesManager:SetCurrPlayer(name)
	end
	PlayerProfilesManager:SavePlayers()
	Log('Player chosen: ' .. name .. '.')
	CountVisit(PlayerProfilesManager:GetCurrPlayer())
	PlayersRoot:ScreenDestroy()
	PlayersRoot, PlayersList, PlayersName, PlayersButtons = nil, nil, nil, nil
	for _, name in ipairs({ 'Create', 'Delete', 'OK' }) do
		DisabledButtons[name] = nil
	end
	ShowMenu()
end
