-- The functions the engine calls at start-up and while the game runs.

function RegisterConsoleCommands()
end

function InitResources()
	Log('Resources are initialised.')
end

function StartApplication()
	Log(GAME_TITLE .. ' started.')
end

function PerformExit()
	Log(GAME_TITLE .. ' is closing.')
end

function AppFocusLost()
end

function AppFocusGain()
end

function FullScreenChange()
end

function WideScreenChange()
end

-- There are no message windows yet: the message goes to the log.
function DisplayMessage(title, text)
	Log(title .. ': ' .. text)
end
