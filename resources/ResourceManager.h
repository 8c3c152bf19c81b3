#pragma once
// The process-wide cache of textures and bitmap fonts, handing out counted handles. A texture
// stays loaded while a handle refers to it, or for the whole run when loaded with `keep`.
// Textures are keyed by NormalizeResourcePath of their name; the file lookup underneath
// finds the file whatever its letter case and separators.

#include "platform/PGE.h"
#include "resources/ValueHolderPointer.h"

#include <mutex>
#include <string>
#include <unordered_map>

class pgeFont;

namespace PelorinEngine {

class CResourceManager {
public:
    using TextureHolder = CValueHolder<pgeTexture>;
    using FontHolder = CValueHolder<pgeFont*>;
    using TexturePointer = CValueHolderPointer<pgeTexture, CResourceManager>;
    using FontPointer = CValueHolderPointer<pgeFont*, CResourceManager>;

    // Created on first use and never destroyed: handles may outlive every other object.
    static CResourceManager& GetInstance();

    // A handle on the cached texture, loading it when it is not cached (or was loaded by
    // a platform instance that has gone since). A failed load gives a handle whose Get is
    // 0 and is cached like a texture. `keep` adds a reference that is never given back; it
    // has no effect when the texture is cached already.
    TexturePointer GetTexture(const std::string& path, bool keep);

    // A handle on the font cached under exactly this name (no case or separator folding),
    // loaded with mipmaps off from a loose file on first use and kept for the whole run.
    // Empty when no file of that name is on disk: fonts are not looked for in the packs.
    FontPointer GetFont(const std::string& name);
    // Test seam: deletes every cached font, which the run otherwise keeps, so that their
    // platform references do not outlive a test. No handle on them may be left.
    void ForgetFontsForTests();

    // Sets the alpha of each texture pixel to the red channel of the mask pixel at the
    // same place; colours stay. Pixels outside a smaller mask keep their alpha. False (and
    // nothing changed) when either texture cannot be locked.
    bool ApplyAlphaMask(pgeTexture texture, pgeTexture mask);

    // Whether a live texture of the live platform is cached under the path's key.
    bool IsTextureCached(const std::string& path);

    // Release callbacks of the handles.
    void OnTextureHolderReleased(TextureHolder* holder);
    // Fonts are never freed.
    void OnFontHolderReleased(FontHolder*) {}
    static void (CResourceManager::*ReleaseCallbackFor(const TextureHolder*))(TextureHolder*) {
        return &CResourceManager::OnTextureHolderReleased;
    }
    static void (CResourceManager::*ReleaseCallbackFor(const FontHolder*))(FontHolder*) {
        return &CResourceManager::OnFontHolderReleased;
    }

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

private:
    CResourceManager() = default;
    ~CResourceManager() = default;

    // Which platform instance loaded a holder's texture, and under which key.
    struct Origin {
        std::string key;
        unsigned platform = 0;
        bool kept = false;
    };

    // Expects the mutex held. Forgets the holder, frees its texture when the platform that
    // made it is still the live one, and deletes it.
    void FreeTextureHolder(TextureHolder* holder);
    // Expects the mutex held. Takes the entry out of the map so the next request loads
    // afresh; a kept holder gives back its permanent reference.
    void Detach(std::unordered_map<std::string, TextureHolder*>::iterator entry);

    std::unordered_map<std::string, TextureHolder*> textures_;
    std::unordered_map<std::string, FontHolder*> fonts_;  // emptied only by the test seam: fonts live for the run
    std::mutex mutex_;
    std::unordered_map<const TextureHolder*, Origin> origins_;  // every live texture holder
};

} // namespace PelorinEngine
