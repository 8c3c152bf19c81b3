-- What every level and its three sub-screens (inventory, task panel, cut-scene) share. The
-- engine calls many methods on their script objects, every frame or on every mouse change;
-- an object answers the ones it has no use for with these, so that a missing one stays an
-- error worth reporting.

local function Ignore()
end

local QUIET_METHODS = {}
for _, name in ipairs({
	-- Every screen's.
	'OnUpdate', 'OnMouseMove', 'OnObjectMouseEnter', 'OnObjectMouseLeave', 'OnObjectMouseDown',
	'OnObjectMouseUp', 'OnGainFocus', 'OnLostFocus', 'OnButtonPress', 'OnButtonDepress',
	'OnButtonMouseEnter', 'OnButtonMouseLeave', 'OnListboxClicked', 'OnBeforeDestroy',
	-- The level's, from its play field and the flight.
	'OnLoaded', 'OnDestroy', 'OnUpdateCursorOverObject', 'OnToolApply', 'OnSetTool', 'OnToolFound',
	'OnObjectFound', 'OnObjectReachPanel', 'OnLastItemFound', 'OnAllItemsFound', 'GetAdditionalLogic',
}) do
	QUIET_METHODS[name] = Ignore
end

-- A script object with the quiet methods; its own methods go on top.
function QuietScriptObject()
	return setmetatable({}, { __index = QUIET_METHODS })
end

-- The layout of the level being played; the sub-screens are built from it before the level's
-- own script runs.
LevelLayout = nil

-- A picture of the level, w × h, with its hot spot in the middle.
function LevelPicture(file, w, h)
	local picture = CreateAnimationByTextureName(file)
	picture:SetHotSpot(w / 2, h / 2)
	return picture
end

-- One frame of a picture whose frames (each w × h) stand one above the other.
function LevelPictureFrame(file, w, h, frame)
	local picture = CreateAnimationByTextureName(file)
	picture:SetTextureRect(0, frame * h, w, h)
	picture:SetHotSpot(w / 2, h / 2)
	return picture
end

-- Gives an object a new look. The object draws its own copy, so the picture goes at once.
function ShowLook(object, picture)
	object:SetAnimation(picture)
	DeleteAnimation(picture)
end

-- A placed picture of the layout ({file, x, y, w, h}) as a game object of the screen or play
-- field, at the layout's z unless another is given.
function PlaceLevelObject(owner, name, entry, z)
	return owner:CreateObject(name, LevelPicture(entry.file, entry.w, entry.h), entry.x, entry.y, z or entry.z, 0, 1, 1)
end

-- The hint may show more than the tasks' objects; the library offers nothing more.
function GetAdditionalHintObjects(names)
end

-- Starts the level; the layout goes first, for the sub-screens.
function PlayLevel(name, layout)
	LevelLayout = layout
	load_level(name, 'Data/Scripts/Levels/' .. name .. '.lua')
end

-- The way back to the menu from any moment of the level: a short plank in the scene's top
-- corner, with Escape as its key. Nothing of a level left half-way is kept: it starts anew.
local ESCAPE = 27
LevelMenuButton = nil

function AddLevelMenuButton(screen, place)
	local button = AddButton(screen, 'Menu', 'LEVEL_MENU', 'LevelMenu', place.x, place.y, true)
	-- Over the scene and its panel.
	button:SetZ(place.z)
	button:SetKeyEquivalent(ESCAPE)
	LevelMenuButton = button
	return button
end

function LevelMenu()
	Log('Level: back to the menu')
	LeaveLevel()
end

-- Whether the pointer is on a control of the level that a click works: its menu plank, or
-- what a sub-screen's script object says of itself. The scene's own objects are not told
-- apart from the scene: the hand would point them out.
function LevelControlUnderMouse()
	local level = play_field and play_field:GetLevelScreen()
	if level == nil then
		return false
	end
	if LevelMenuButton ~= nil and LevelMenuButton:IsMouseOver() then
		return true
	end
	for _, sub in ipairs({ level:GetPanel(), level:GetInventory(), level:GetCutscene() }) do
		local object = sub:GetAssociatedLuaObject()
		if object ~= nil and object.ClickableUnderMouse ~= nil and object:ClickableUnderMouse() then
			return true
		end
	end
	return false
end

-- The level goes with everything on it; the menu comes back.
function LeaveLevel()
	local level = play_field and play_field:GetLevelScreen()
	if level ~= nil then
		level:DestroySelf()
	end
	LevelLayout, LevelMenuButton = nil, nil
	if TitleRoot ~= nil then
		TitleRoot:Show()
	end
	ShowMenu()
end
