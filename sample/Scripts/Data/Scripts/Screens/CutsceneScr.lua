-- The cut-scene layer: the bookcase swung open on the hidden stair, fading in over the level
-- once everything is found. A click on it, once it stands, leads back to the menu.

function CCutscene(className, screen)
	local cutscene = QuietScriptObject()
	-- Fades in over a second.
	screen:SetOpacity(0)
	screen:SetFadeSpeedMultiplier(1)
	PlaceLevelObject(screen, 'cutscene', LevelLayout.cutscene, 100)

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

	return cutscene
end
