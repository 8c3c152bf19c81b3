-- The manor's library at night: where everything of the level stands. Plain data, read by the
-- level's scripts; the pictures are drawn by tools/content/draw_level.py.
--
-- Every placed picture is given by its file, its size (w × h) and its centre (x, y) in the
-- 1024 × 768 scene; a higher z draws over a lower one. Objects of kind 'task' are to be found
-- and carry the string key of their name on the panel; 'decoy' objects answer a click but
-- are on no list.
--
-- The crowbar lies by the right bookcase. Once picked up it waits in the panel's slot as its
-- icon; used on the desk's locked centre drawer, it breaks the padlock: the shut drawer gives
-- way to the open one, which holds the brass lever. Pulling the lever moves the left
-- bookcase ajar, torchlight showing along its edge; once all six objects are found it
-- swings open on the hidden stair (the cut-scene).

local DIR = 'Data/Textures/Levels/Library/'

LibraryLayout = {
	background = DIR .. 'background.png',
	-- The scene above the task panel; nothing to find lies lower.
	playArea = { x = 0, y = 0, w = 1024, h = 668 },

	objects = {
		{ name = 'Key', file = DIR .. 'key.png', x = 190, y = 413, w = 83, h = 34, z = 10,
			kind = 'task', task = 'TASK_KEY' },
		{ name = 'Candle', file = DIR .. 'candle.png', x = 888, y = 229, w = 44, h = 102, z = 10,
			kind = 'task', task = 'TASK_CANDLE' },
		{ name = 'PocketWatch', file = DIR .. 'pocket_watch.png', x = 712, y = 600, w = 60, h = 81, z = 10,
			kind = 'task', task = 'TASK_POCKET_WATCH' },
		{ name = 'Quill', file = DIR .. 'quill.png', x = 505, y = 398, w = 103, h = 46, z = 10,
			kind = 'task', task = 'TASK_QUILL' },
		{ name = 'Skull', file = DIR .. 'skull.png', x = 101, y = 110, w = 56, h = 68, z = 10,
			kind = 'task', task = 'TASK_SKULL' },
		{ name = 'Hourglass', file = DIR .. 'hourglass.png', x = 975, y = 257, w = 52, h = 89, z = 10,
			kind = 'task', task = 'TASK_HOURGLASS' },
		{ name = 'Book', file = DIR .. 'book.png', x = 262, y = 592, w = 94, h = 57, z = 10,
			kind = 'decoy' },
		{ name = 'Vase', file = DIR .. 'vase.png', x = 668, y = 234, w = 52, h = 92, z = 10,
			kind = 'decoy' },
		{ name = 'Teacup', file = DIR .. 'teacup.png', x = 430, y = 311, w = 70, h = 45, z = 10,
			kind = 'decoy' },
	},

	-- The inventory's one tool: the scene's picture and the slot's icon.
	tool = { name = 'Crowbar', file = DIR .. 'tool.png', x = 960, y = 596, w = 76, h = 90, z = 10,
		icon = DIR .. 'tool_icon.png', iconW = 54, iconH = 63, usedOn = 'Drawer' },

	-- The desk's centre drawer: shut and padlocked until the crowbar is used on it. Its lever
	-- is pulled up in a few frames (one above the other), the open drawer standing still in
	-- each; the left bookcase then stands ajar, its edge lit from the passage behind.
	drawer = {
		name = 'Drawer', z = 5,
		closed = { file = DIR .. 'drawer_closed.png', x = 510, y = 462, w = 108, h = 40 },
		open = { file = DIR .. 'drawer_open.png', x = 510, y = 457, w = 120, h = 66 },
		lever = { file = DIR .. 'drawer_lever.png', x = 510, y = 438, w = 120, h = 104,
			frames = 4, speed = 8 },
	},
	bookcaseLight = { name = 'BookcaseLight', file = DIR .. 'bookcase_light.png', x = 309, y = 305, w = 22, h = 500,
		z = 2, fadeIn = 1 },

	-- The strip along the bottom: six task names in two rows of three, the hint button (its
	-- three looks up, over and down stacked in one picture) and the inventory slot.
	panel = {
		file = DIR .. 'panel.png', x = 512, y = 718, w = 1024, h = 100,
		taskPlaces = {
			{ x = 245, y = 698 }, { x = 490, y = 698 }, { x = 735, y = 698 },
			{ x = 245, y = 738 }, { x = 490, y = 738 }, { x = 735, y = 738 },
		},
		taskWidth = 220,
		hint = { file = DIR .. 'hint_button.png', x = 940, y = 718, w = 132, h = 84, frames = 3 },
		slot = { x = 56, y = 718, w = 84, h = 84 },
	},

	-- The hidden stair, and above its arch the words that the library is searched and that a
	-- click goes on.
	cutscene = { file = DIR .. 'cutscene.png', x = 512, y = 334, w = 720, h = 540,
		done = { x = 512, y = 100 }, goOn = { x = 512, y = 128 } },

	-- The short plank back to the menu, in the scene's top right corner, over the panel.
	menuButton = { x = 954, y = 30, z = 60 },

	sounds = {
		hint = 'Sounds\\Sounds\\Hint.wav',
		found = 'Sounds\\Sounds\\Found.wav',
		wrong = 'Sounds\\Sounds\\Wrong.wav',
		lever = 'Sounds\\Sounds\\Lever.wav',
	},
}
