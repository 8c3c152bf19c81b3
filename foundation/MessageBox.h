#pragma once
// Telling the player about a problem in a modal box, or in the log when no box can be shown.

#include <string>

namespace host {
class Window;
}

namespace PelorinEngine {

// A modal message box; when no display can show it (or boxes are switched off with
// PELORIN_NO_MESSAGE_BOXES=1) its title and text go to the log instead, so an
// unattended run never blocks.
void ShowMessageBox(const std::string& title, const std::string& text, bool error, host::Window* owner);

} // namespace PelorinEngine
