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

-- The level goes with everything on it; the menu comes back.
function LeaveLevel()
	local level = play_field and play_field:GetLevelScreen()
	if level ~= nil then
		level:DestroySelf()
	end
	LevelLayout = nil
	if TitleRoot ~= nil then
		TitleRoot:Show()
	end
	ShowMenu()
end
