-- The game's first script. It runs while the engine is still being built, before the
-- entity manager, audio and resources exist: it only defines what the engine calls later.

dofile('Data/Scripts/General/Game.lua')
dofile('Data/Scripts/General/Intro.lua')
dofile('Data/Scripts/General/Title.lua')
dofile('Data/Scripts/General/Screens.lua')
dofile('Data/Scripts/General/Menu.lua')
dofile('Data/Scripts/General/Options.lua')
dofile('Data/Scripts/General/Players.lua')
dofile('Data/Scripts/Levels/Level.lua')
dofile('Data/Scripts/Levels/LibraryLayout.lua')
