#pragma once
// The flight of a found object to the task panel: it pulses, flies along a randomised curve
// to the caption the panel names, trails particles, and on arrival the panel's caption is
// updated and the object fades out. The level's script may fly it itself instead
// ("GetAdditionalLogic"). Timed on the level's timer, so it waits while the level has lost
// the focus.

namespace PelorinEngine {

class CGameObject;
class CLevelScreen;

// Starts the flight. An object already in flight, or one whose name belongs to no task, does
// not start (the latter with a Warning). Script errors of "GetAdditionalLogic",
// "CreateFlyAnim" and "OnLastItemFound" end the start there and are thrown as ScriptError
// for the script that reported the found object.
void StartFoundObjectFlight(CLevelScreen& level, CGameObject& object);

// The arrival, run by the level's timer 1.8 s after the start; every script error is
// reported and ignored.
void OnObjectReachedPanel(CLevelScreen& level, CGameObject& object);

} // namespace PelorinEngine
