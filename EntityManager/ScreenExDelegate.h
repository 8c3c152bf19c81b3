#pragma once
// Receives a screen's reports: it finished, or it is being destroyed (from its destructor).

namespace PelorinEngine {

class IScreenEx;

class CScreenExDelegate {
public:
    virtual ~CScreenExDelegate();

    // No screen sends it.
    virtual void OnScreenNotify(void* data);
    virtual void OnScreenFinished(IScreenEx* screen);
    virtual void OnScreenDestroyed(IScreenEx* screen);
};

} // namespace PelorinEngine
