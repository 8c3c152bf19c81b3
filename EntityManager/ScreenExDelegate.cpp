/*
 * Gives the delegate's notifications empty bodies, so a subclass overrides just the reports it
 * needs.
 */
#include "EntityManager/ScreenExDelegate.h"

namespace PelorinEngine {

CScreenExDelegate::~CScreenExDelegate() = default;

void CScreenExDelegate::OnScreenNotify(void*) {}
void CScreenExDelegate::OnScreenFinished(IScreenEx*) {}
void CScreenExDelegate::OnScreenDestroyed(IScreenEx*) {}

} // namespace PelorinEngine
