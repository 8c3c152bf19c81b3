-- The intro: a short film of the manor at night, full screen, before anything else. A click
-- or a key skips it; whether it ends or is skipped, the title follows, once.

INTRO_VIDEO = 'Data/Video/Intro.ogv'

-- Every code Input_GetKeyState knows: the mouse buttons and the keys.
local INPUT_CODES = 255

IntroVideo = nil
-- Per input code: whether it was down at the last look, and whether it went down during the
-- intro. A key already held when the intro began does not skip it.
local introHeld, introPressed = {}, {}

function PlayIntro()
	IntroVideo = CreateVideoEntity(INTRO_VIDEO, '', '', false)
	IntroVideo:SetXY(SCR_W / 2, SCR_H / 2)
	IntroVideo:PlayVideo()
	introHeld, introPressed = {}, {}
	WatchIntro()
end

-- Looked at every frame: the film's end, or a press let go, ends the intro. Skipping on the
-- release keeps the click from reaching the title.
function WatchIntro()
	if IntroVideo == nil then
		return
	end
	if IntroVideo:IsDone() then
		EndIntro('The intro has ended.')
		return
	end
	for code = 1, INPUT_CODES do
		local down = Input_GetKeyState(code)
		if down and introHeld[code] == false then
			introPressed[code] = true
		elseif not down and introPressed[code] then
			EndIntro('The intro is skipped.')
			return
		end
		introHeld[code] = down
	end
	GTimerDoString('WatchIntro()', 0)
end

function EndIntro(reason)
	if IntroVideo == nil then
		return
	end
	IntroVideo:Destroy()
	IntroVideo = nil
	Log(reason)
	ShowTitle()
end
