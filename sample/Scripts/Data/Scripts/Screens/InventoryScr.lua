-- The level's inventory: the slot at the panel's left end. A tool found in the scene waits
-- there as its icon; a click on the icon takes the tool up, and it follows the pointer until
-- it is used or put back.

function CInventory(className, screen)
	local inventory = QuietScriptObject()
	local slot = LevelLayout.panel.slot
	local tool = LevelLayout.tool
	-- Over the panel's picture.
	local ICON_Z = 60

	function inventory:AddTool(name, object, secondObject)
		Log('Inventory: AddTool ' .. name)
		screen:CreateObject(name, LevelPicture(tool.icon, tool.iconW, tool.iconH), slot.x, slot.y, ICON_Z, 0, 1, 1)
	end

	function inventory:GetToolObject(name)
		return screen:HasObject(name) and screen:GetObject(name) or nil
	end

	-- The tool whose icon was let go on, taken up at the start of the next frame.
	local taking = nil

	-- Taken up after the release, so that the press that took it is not also its use. A quick
	-- click brings its press and its release in one frame, and this screen hears both before
	-- the play field hears the press: the tool is taken up once the play field had its turn.
	function inventory:OnObjectMouseUp(object)
		if play_field:GetTool() == '' then
			taking = object:GetName()
		end
	end

	-- A tool waiting in the slot is taken up with a click; a held one is put back or used
	-- wherever it is let go, which is the scene's business.
	function inventory:ClickableUnderMouse()
		return play_field:GetTool() == '' and screen:GetObjectUnderMouse() ~= nil
	end

	function inventory:OnUpdate(dt)
		local name = taking
		taking = nil
		if name ~= nil and play_field:GetTool() == '' and screen:HasObject(name) then
			screen:IgnoreOnTestPoint(name)
			play_field:SetTool(name)
		end
	end

	-- The held icon hangs below and right of the pointer, clear of it.
	function inventory:Carry(name, at)
		local icon = self:GetToolObject(name)
		if icon ~= nil then
			icon:SetXY(at.x + tool.iconW / 2, at.y + tool.iconH / 2)
		end
	end

	function inventory:PutBack(name)
		local icon = self:GetToolObject(name)
		if icon ~= nil then
			icon:AttachTo(screen)
			icon:SetXY(slot.x, slot.y)
		end
		screen:DoNotIgnoreOnTestPoint(name)
		Log('Inventory: PutBack ' .. name)
	end

	function inventory:UseUp(name)
		screen:DeleteObject(name)
		screen:DoNotIgnoreOnTestPoint(name)
		Log('Inventory: UseUp ' .. name)
	end

	return inventory
end
