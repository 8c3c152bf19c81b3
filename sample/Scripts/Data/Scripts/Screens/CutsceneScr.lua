-- The cut-scene layer: the bookcase swung open on the hidden stair, fading in over the level
-- once everything is found, saying that the library is searched and that a click goes on. A
-- click on it, once it stands, leads back to the menu.

-- A line over the picture, at the layout's place.
local function Words(screen, font, key, place)
	local words = CreateTextEntity(font, key)
	screen:AttachElement(words)
	words:SetXY(place.x, place.y)
	words:SetZ(101)
	words:SetColor(TEXT_COLOUR)
	return words
end

function CCutscene(className, screen)
	local cutscene = QuietScriptObject()
	local layout = LevelLayout.cutscene
	-- Fades in over a second.
	screen:SetOpacity(0)
	screen:SetFadeSpeedMultiplier(1)
	PlaceLevelObject(screen, 'cutscene', layout, 100)
	cutscene.done = Words(screen, MENU_FONT, 'LIBRARY_SEARCHED', layout.done)
	cutscene.goOn = Words(screen, MENU_SMALL_FONT, 'CUTSCENE_GO_ON', layout.goOn)

	function cutscene:Show()
		Log('Cutscene: Show')
		screen:ScreenShow()
	end

	function cutscene:OnObjectMouseDown(object)
		if screen:GetOpacity() < 1 then
			return
		end
		Log('Cutscene: back to the menu')
		LeaveLevel()
	end

	function cutscene:ClickableUnderMouse()
		return screen:GetOpacity() >= 1 and screen:GetObjectUnderMouse() ~= nil
	end

	return cutscene
end
