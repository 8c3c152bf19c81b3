-- The task panel along the bottom: the level's tasks by name in two rows, each dimmed once its
-- object has arrived, and the hint button, which rests a few seconds after each hint.

local TASK_COLOUR = 'FFF0C45A'
local DONE_COLOUR = 'FF5A5040'
local HINT_RECHARGE = 5
-- The button's three looks, top to bottom.
local UP, OVER, DOWN = 0, 1, 2

function CPanel(className, screen)
	local panel = QuietScriptObject()
	local layout = LevelLayout.panel
	local hint = layout.hint
	local captions, places = {}, {}
	local recharge = 0
	local overHint = false

	-- The flight lifts found objects onto this picture's layer.
	PlaceLevelObject(screen, 'panel_bottom', layout, 50)
	local button = screen:CreateObject('hint_button', LevelPictureFrame(hint.file, hint.w, hint.h, UP),
		hint.x, hint.y, 51, 0, 1, 1)

	local function Look(frame)
		ShowLook(button, LevelPictureFrame(hint.file, hint.w, hint.h, frame))
	end

	function panel:FillTaskList()
		local n = 0
		for task in play_field:GetLevelScreen():GetTasks() do
			n = n + 1
			local key, place = task:GetTextSingular(), layout.taskPlaces[n]
			local caption = CreateTextEntity(MENU_SMALL_FONT, key)
			screen:AttachElement(caption)
			caption:SetXY(place.x, place.y)
			caption:SetZ(51)
			caption:SetColor(TASK_COLOUR)
			captions[key], places[key] = caption, place
		end
		Log('Panel: FillTaskList ' .. n)
	end

	function panel:GetTaskTextPos(key)
		local place = places[key]
		Log(string.format('Panel: GetTaskTextPos %s %g %g', key, place.x, place.y))
		return Vector(place.x, place.y)
	end

	function panel:UpdateTaskCaption(task)
		local key = task:GetTextSingular()
		Log('Panel: UpdateTaskCaption ' .. key)
		if task:GetNumberOfObjects() == 0 and task:GetNumberOfObjectsWithFindAnimationPlaying() == 0 then
			captions[key]:SetColor(DONE_COLOUR)
		end
	end

	function panel:OnUpdate(dt)
		if recharge > 0 then
			recharge = recharge - dt
			if recharge <= 0 then
				Look(UP)
			end
		end
	end

	function panel:OnObjectMouseEnter(object)
		overHint = object:GetName() == 'hint_button'
		if overHint and recharge <= 0 then
			Look(OVER)
		end
	end

	function panel:OnObjectMouseLeave(object)
		if object:GetName() == 'hint_button' then
			overHint = false
			if recharge <= 0 then
				Look(UP)
			end
		end
	end

	-- The hint button answers a click only once it has rested.
	function panel:ClickableUnderMouse()
		return overHint and recharge <= 0
	end

	function panel:OnObjectMouseDown(object)
		if object:GetName() ~= 'hint_button' or recharge > 0 then
			return
		end
		local shown = play_field:Hint()
		Log('Panel: Hint ' .. tostring(shown))
		if shown then
			recharge = HINT_RECHARGE
			Look(DOWN)
		end
	end

	return panel
end
