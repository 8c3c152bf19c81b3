-- The manor's library: six things to find among the night's clutter, three that only look
-- worth a click, and a locked drawer that gives way to the crowbar; the lever inside moves the
-- left bookcase ajar. When the last of the six reaches the panel, the hidden stair is shown
-- and a click leads back to the menu; the plank in the corner, or Escape, leads there at any
-- time.
--
-- What happens in the level leaves a short "Level: ..." line in the log; a press on bare
-- scene with nothing in hand, the commonest click of all, leaves none.

local L = LibraryLayout

local function Name(object)
	return object and object:GetName() or 'nil'
end

-- Plays the strip's frames once, from the first, and stops on the last.
local function PlayedOnce(entry)
	local strip = LevelPictureFrame(entry.file, entry.w, entry.h, 0)
	strip:SetFrames(entry.frames)
	strip:SetSpeed(entry.speed)
	strip:SetMode(0)
	strip:Play()
	return strip
end

function Library(levelName)
	local level = QuietScriptObject()
	local screen = play_field:GetLevelScreen()
	-- Over the title and the menu it replaces.
	screen:SetZ(3)

	PlaceLevelObject(play_field, 'Background', { file = L.background, x = 512, y = 384, w = 1024, h = 768 }, 0)
	play_field:IgnoreOnTestPoint('Background')
	for _, entry in ipairs(L.objects) do
		PlaceLevelObject(play_field, entry.name, entry)
		if entry.kind == 'task' then
			local task = CTask(entry.task)
			task:AddObject(entry.name)
			screen:AddTask(task)
		end
	end
	PlaceLevelObject(play_field, L.tool.name, L.tool)
	PlaceLevelObject(play_field, L.drawer.name, L.drawer.closed, L.drawer.z)
	AddLevelMenuButton(screen, L.menuButton)
	-- The drawer goes from shut to open to its lever pulled; the torchlight fades in after.
	local drawerState = 'shut'
	local light = nil

	-- The lever rises in the open drawer; the bookcase shifts with a rumble and its edge lights up.
	local function PullLever(drawer)
		local lever = L.drawer.lever
		ShowLook(drawer, PlayedOnce(lever))
		drawer:SetXY(lever.x, lever.y)
		drawerState = 'pulled'
		light = PlaceLevelObject(play_field, L.bookcaseLight.name, L.bookcaseLight)
		light:SetOpacity(0)
		play_field:IgnoreOnTestPoint(L.bookcaseLight.name)
		PlaySound('Lever')
		Log('Level: the lever is pulled')
	end

	function level:OnLoaded()
		Log('Level: OnLoaded ' .. levelName)
	end

	-- A left click on one of the six still to find sends it to the panel; the crowbar goes
	-- to the slot; anything else is the wrong thing.
	function level:OnObjectMouseDown(object, button)
		local name = object:GetName()
		Log('Level: OnObjectMouseDown ' .. name .. ' ' .. button)
		if button ~= 1 then
			return
		end
		if screen:IsTaskObject(name) then
			-- One already on its way to the panel is found only once.
			if screen:GetTask(name):HasObject(name) then
				play_field:OnObjectFound(object)
				if object:GetParent() == nil then
					Log('Level: flight starts ' .. name)
				end
			end
		elseif name == L.tool.name then
			play_field:OnToolFound(name, object, nil)
		elseif name == L.drawer.name and drawerState == 'open' then
			PullLever(object)
		else
			PlaySound('Wrong')
		end
	end

	function level:OnObjectFound(object)
		Log('Level: OnObjectFound ' .. object:GetName())
		PlaySound('Found')
	end

	-- The crowbar leaves the scene; the inventory shows it in the slot.
	function level:OnToolFound(object)
		Log('Level: OnToolFound ' .. Name(object))
		PlaySound('Found')
		play_field:DeleteObject(L.tool.name)
	end

	function level:OnSetTool(name)
		Log('Level: OnSetTool ' .. name)
	end

	-- The held tool works on what it is used on; used on anything else, or on nothing, it goes
	-- back to the slot.
	function level:OnToolApply(tool, object)
		local held = play_field:GetTool()
		if held == '' then
			return
		end
		if tool ~= nil then
			Log('Level: OnToolApply ' .. tool .. ' ' .. Name(object))
		end
		local inventory = screen:GetInventory():GetAssociatedLuaObject()
		play_field:SetTool('')
		if object ~= nil and held == L.tool.name and object:GetName() == L.tool.usedOn then
			inventory:UseUp(held)
			local open = L.drawer.open
			ShowLook(object, LevelPicture(open.file, open.w, open.h))
			object:SetXY(open.x, open.y)
			drawerState = 'open'
			Log('Level: the drawer is open')
			PlaySound('Found')
		else
			inventory:PutBack(held)
			if object ~= nil then
				PlaySound('Wrong')
			end
		end
	end

	-- The held tool follows the pointer, its tip at the pointer; the torchlight grows.
	function level:OnUpdate(dt)
		if light ~= nil and light:GetOpacity() < 1 then
			light:SetOpacity(math.min(1, light:GetOpacity() + dt / L.bookcaseLight.fadeIn))
		end
		local tool = play_field:GetTool()
		if tool ~= '' then
			screen:GetInventory():GetAssociatedLuaObject():Carry(tool, GetMousePos())
		end
	end

	-- The default flight to the panel is the library's.
	function level:GetAdditionalLogic()
		return nil
	end

	-- The tail ends where the object lands; it would go on puffing at the panel otherwise.
	function level:OnObjectReachPanel(object)
		Log(string.format('Level: OnObjectReachPanel %s %g %g', object:GetName(), object:GetScrX(), object:GetScrY()))
		object:ResetParticleSystem()
	end

	function level:OnLastItemFound(name)
		Log('Level: OnLastItemFound ' .. name)
	end

	-- The player's game state keeps the finished level; then the stair is shown.
	function level:OnAllItemsFound()
		Log('Level: OnAllItemsFound')
		local player = PlayerProfilesManager:GetCurrPlayer()
		if player ~= nil then
			player.gameState:SetState('finished_' .. levelName, '1')
			PlayerProfilesManager:SavePlayers()
		end
		screen:GetCutscene():GetAssociatedLuaObject():Show()
	end

	function level:OnButtonPress(name)
		Log('Level: OnButtonPress ' .. name)
	end

	function level:OnDestroy()
		Log('Level: OnDestroy')
	end

	Log('Level: ' .. levelName .. ' is built')
	return level
end
