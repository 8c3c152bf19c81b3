#include "resources/ResourceManager.h"

#include "foundation/PathHelpers.h"
#include "platform/PGEHost.h"
#include "platform/pgeFont.h"

#include <algorithm>

namespace PelorinEngine {

CResourceManager& CResourceManager::GetInstance() {
    // Deliberately leaked: handles held by static objects release after every destructor.
    static CResourceManager* const instance = new CResourceManager();
    return *instance;
}

CResourceManager::TexturePointer CResourceManager::GetTexture(const std::string& path, bool keep) {
    std::lock_guard<std::mutex> guard(mutex_);
    const std::string key = NormalizeResourcePath(path);
    const unsigned platform = pgeSerial();

    const auto found = textures_.find(key);
    if (found != textures_.end()) {
        TextureHolder* holder = found->second;
        // A count of 0 means its last handle is on the way to the release callback.
        if (origins_[holder].platform == platform && holder->IncrementRefIfAlive()) {
            TexturePointer handle(this, holder);
            holder->DecrementRef();
            return handle;
        }
        Detach(found);
    }

    PGE* pge = pgeInstance();
    auto* holder = new TextureHolder(pge ? pge->Texture_Load(key.c_str(), 0, false) : 0);
    textures_[key] = holder;
    origins_[holder] = Origin{key, platform, keep};
    if (keep)
        holder->IncrementRef();
    return TexturePointer(this, holder);
}

CResourceManager::FontPointer CResourceManager::GetFont(const std::string& name) {
    // Fonts are only looked up from the main thread and never removed, so no lock is taken.
    const auto found = fonts_.find(name);
    if (found != fonts_.end())
        return FontPointer(this, found->second);
    if (!IsFileExists(name))
        return FontPointer();
    auto* holder = new FontHolder(new pgeFont(name.c_str(), false));
    fonts_[name] = holder;
    holder->IncrementRef();  // the cache's own reference, never given back
    return FontPointer(this, holder);
}

void CResourceManager::ForgetFontsForTests() {
    for (const auto& entry : fonts_) {
        delete entry.second->Get();
        delete entry.second;
    }
    fonts_.clear();
}

void CResourceManager::Detach(std::unordered_map<std::string, TextureHolder*>::iterator entry) {
    TextureHolder* holder = entry->second;
    textures_.erase(entry);
    Origin& origin = origins_[holder];
    if (origin.kept) {
        origin.kept = false;
        if (holder->DecrementRef() == 0)
            FreeTextureHolder(holder);
    }
}

void CResourceManager::OnTextureHolderReleased(TextureHolder* holder) {
    std::lock_guard<std::mutex> guard(mutex_);
    FreeTextureHolder(holder);
}

void CResourceManager::FreeTextureHolder(TextureHolder* holder) {
    const auto origin = origins_.find(holder);
    // A holder the cache did not make is not in the map; its texture is taken as the live
    // platform's.
    unsigned platform = pgeSerial();
    if (origin != origins_.end()) {
        const auto entry = textures_.find(origin->second.key);
        if (entry != textures_.end() && entry->second == holder)
            textures_.erase(entry);
        platform = origin->second.platform;
        origins_.erase(origin);
    }
    // The textures of a platform instance went with it; its handle numbers may be reused.
    if (holder->Get() != 0 && platform != 0 && platform == pgeSerial())
        pgeInstance()->Texture_Free(holder->Get());
    delete holder;
}

bool CResourceManager::ApplyAlphaMask(pgeTexture texture, pgeTexture mask) {
    std::lock_guard<std::mutex> guard(mutex_);
    PGE* pge = pgeInstance();
    if (!pge || texture == mask)
        return false;
    const int width = pge->Texture_GetWidth(texture, false);
    const int height = pge->Texture_GetHeight(texture, false);
    const int maskWidth = pge->Texture_GetWidth(mask, false);
    const int maskHeight = pge->Texture_GetHeight(mask, false);
    uint32_t* target = pge->Texture_Lock(texture, false);
    if (!target)
        return false;
    const uint32_t* source = pge->Texture_Lock(mask, true);
    if (!source) {
        pge->Texture_Unlock(texture);
        return false;
    }
    // Row by row with each texture's own width, so masks of another size line up.
    const int rows = std::min(height, maskHeight);
    const int columns = std::min(width, maskWidth);
    for (int y = 0; y < rows; ++y) {
        uint32_t* row = target + static_cast<size_t>(y) * width;
        const uint32_t* maskRow = source + static_cast<size_t>(y) * maskWidth;
        for (int x = 0; x < columns; ++x)
            row[x] = (row[x] & 0x00FFFFFFu) | ((maskRow[x] & 0x00FF0000u) << 8);
    }
    pge->Texture_Unlock(mask);
    pge->Texture_Unlock(texture);
    return true;
}

bool CResourceManager::IsTextureCached(const std::string& path) {
    std::lock_guard<std::mutex> guard(mutex_);
    const auto found = textures_.find(NormalizeResourcePath(path));
    return found != textures_.end() && origins_[found->second].platform == pgeSerial() &&
           found->second->RefCount() > 0;
}

} // namespace PelorinEngine
