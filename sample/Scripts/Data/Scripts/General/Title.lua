-- The title scene: a manor at dusk that builds itself up in three seconds. The pictures
-- slide, fade and scale in on one composition sequence; a bat flaps across the sky; the
-- fireflies drift over the hills, and the player can carry them about with the mouse. When the
-- scene stands, the main menu (on a first run the players screen) comes in over it.

TITLE_TEXTURES = 'Data/Textures/Title/'

-- Nothing stands until ShowTitle; the entities of an earlier engine are not this one's.
TitleRoot = nil

-- Channels of an element's effector.
local X, Y, ANGLE, OPACITY, SCALE = 1, 2, 3, 4, 5

-- An element of the title, w × h, centred on (x, y), added to the sequence.
local function Element(sequence, picture, x, y, w, h)
	local element = CreateCompositionElement(TITLE_TEXTURES .. picture)
	element:SetHotSpot(w / 2, h / 2)
	element:SetXY(x, y)
	sequence:AddElement(element)
	return element
end

-- Keys for one channel: pairs of time and value.
local function Keys(element, channel, keys)
	local effector = element:GetEffector()
	for i = 1, #keys, 2 do
		effector:SetKey(channel, keys[i], keys[i + 1])
	end
end

function ShowTitle()
	TitleRoot = CreateAutoRegisterEntity()
	local sequence = CreateCompositionSequence()
	sequence:SetDuration(3.5)
	sequence:SetDestroysOnEnd(false)

	local sky = Element(sequence, 'Sky.png', 512, 384, 1024, 768)
	Keys(sky, OPACITY, { 0, 0, 1, 1 })

	local moon = Element(sequence, 'Moon.png', 840, 140, 160, 160)
	Keys(moon, X, { 0.5, 960, 2.5, 840 })
	Keys(moon, Y, { 0.5, 320, 2.5, 140 })
	Keys(moon, OPACITY, { 0.5, 0, 1.5, 1 })

	local manor = Element(sequence, 'Manor.png', 512, 555, 400, 260)
	Keys(manor, OPACITY, { 1, 0, 2, 1 })
	Keys(manor, SCALE, { 1, 0.6, 2.5, 1 })

	-- The hills come in front of the manor's foot.
	local hills = Element(sequence, 'Hills.png', 512, 700, 1024, 256)
	Keys(hills, Y, { 0.3, 900, 1.8, 700 })

	local plaque = Element(sequence, 'Plaque.png', 512, 200, 600, 180)
	Keys(plaque, SCALE, { 2, 0, 2.7, 1.1, 3, 1 })
	Keys(plaque, ANGLE, { 2, -0.3, 2.7, 0.05, 3, 0 })

	sequence:SetEndAction('ShowFirstScreen')
	sequence:AttachTo(TitleRoot)
	sequence:Play()
	TitleSequence = sequence

	-- The bat: four frames of 64 × 40 side by side, flapping ten times a second on a curve
	-- across the sky, on a sequence of its own that starts over every six seconds.
	local night = CreateCompositionSequence()
	night:SetDuration(6)
	night:SetCyclic(true)
	local bat = Element(night, 'Bat.png', -40, 260, 64, 40)
	local wings = bat:GetTexture()
	wings:SetTextureRect(0, 0, 64, 40)
	wings:SetFrames(4)
	wings:SetSpeed(10)
	wings:SetMode(4)
	wings:Play()
	MakePositionKeysBySpline(bat:GetEffector(), Vector(-40, 260), Vector(300, 120), Vector(1100, 220),
		Vector(700, 360), 30, 6, 0)
	night:AttachTo(TitleRoot)
	night:PlayWithDelay(3)
	NightSequence = night

	Fireflies = CreateParticleSystemEntity('Data/Particles/Fireflies.psi', 'HintNewParticle')
	Fireflies:AttachTo(TitleRoot)
	Fireflies:SetXY(512, 700)
	Fireflies:SetZ(1)
	WatchFireflies()
end

-- Holding the left button carries the fireflies on the mouse holder; letting go leaves them
-- where they are. A press on a screen's panel is the screen's alone, and while a level covers
-- the title the presses are the level's.
function WatchFireflies()
	if TitleRoot == nil then
		return
	end
	local held = Input_GetKeyState(1) and not TitleRoot:IsHidden()
	if held and not FirefliesCarried and MouseHolder ~= nil and not PanelUnderMouse() then
		Fireflies:AttachTo(MouseHolder)
		Fireflies:SetXY(0, 0)
		FirefliesCarried = true
	elseif not held and FirefliesCarried then
		local at = GetMousePos()
		Fireflies:AttachTo(TitleRoot)
		Fireflies:SetXY(at.x, at.y)
		FirefliesCarried = false
	end
	GTimerDoString('WatchFireflies()', 0.02)
end
