/*
 * Tries the host's box first; when that returns false, even an error is logged at Info level.
 */
#include "foundation/MessageBox.h"

#include "foundation/LogWriter.h"
#include "host/window/Window.h"

namespace PelorinEngine {

void ShowMessageBox(const std::string& title, const std::string& text, bool error, host::Window* owner) {
    if (!host::ShowMessageBox(title, text, error, owner))
        CLogWriter::GetInstance().Info("Message box \"" + title + "\": " + text);
}

} // namespace PelorinEngine
