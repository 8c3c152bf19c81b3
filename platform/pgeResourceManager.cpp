/*
 * Turns resource scripts into lists of named descriptors and serves the objects those descriptors
 * make on demand. ChangeScript brings the text into memory and runs the parser on this manager;
 * the getters then go through Find to a descriptor, whose Get makes the object or reports failure.
 * Both ways of freeing share one walk over the lists, which differs only in whether the
 * descriptors survive it.
 */
#include "platform/pgeResourceManager.h"

#include "foundation/PathHelpers.h"
#include "platform/ResourceScriptParser.h"
#include "platform/ResourceScriptTokenizer.h"
#include "platform/resdesc/RAnimation.h"
#include "platform/resdesc/RDistort.h"
#include "platform/resdesc/RFont.h"
#include "platform/resdesc/RParticle.h"
#include "platform/resdesc/RScript.h"
#include "platform/resdesc/RSprite.h"
#include "platform/resdesc/RTarget.h"
#include "platform/resdesc/RTexture.h"

#include <string_view>

namespace {

using T = ResourceScriptTokenizer;

// The descriptor of that kind and name with its object made, or null.
template <class Descriptor>
Descriptor* Made(pgeResourceManager& manager, int kind, const std::string& name) {
    // The cast is unchecked: `kind` must be the list that holds this Descriptor type.
    auto* descriptor = static_cast<Descriptor*>(manager.Find(kind, name));
    return descriptor && descriptor->Get(manager) ? descriptor : nullptr;
}

} // namespace

pgeResourceManager::pgeResourceManager(const char* script, uint32_t size) {
    if (script)
        ChangeScript(script, size);
}

// Members are destroyed in reverse order, so pge_ would go before lists_. Purging here frees the
// objects while this manager still holds its platform reference.
pgeResourceManager::~pgeResourceManager() { Purge(); }

void pgeResourceManager::ChangeScript(const char* script, uint32_t size) {
    if (!script)
        return;
    std::string name, text;
    if (size == 0) {
        uint32_t length = 0;
        void* data = pge_->Resource_Load(script, &length);
        if (!data) {
            pge_->System_Log("Script '%s' not found.", script);
            return;
        }
        name = script;
        // The text is copied by length, so the loaded buffer can be released before parsing and
        // needs no terminator.
        text.assign(static_cast<const char*>(data), length);
        pge_->Resource_Free(data);
    } else {
        name = "InternalScript";
        text.assign(script, size);
    }
    // The script is listed before parsing starts, so Find with kInclude can already see it while
    // the parser runs.
    Add(T::kInclude, std::make_unique<RScript>(PelorinEngine::NormalizeResourcePath(name)));
    ResourceScriptParser(*this, *pge_.get()).Parse(text, name);
    // The Include list serves one parse only; emptying it lets a later call start with no script
    // marked as present.
    ForgetScripts();
}

void pgeResourceManager::Purge() { FreeLists(true); }

void pgeResourceManager::FreeAllResources() { FreeLists(false); }

void pgeResourceManager::FreeLists(bool erase) {
    for (int index = kListCount - 1; index >= 0; --index) {
        List& list = lists_[static_cast<size_t>(index)];
        // Newest first within a list as well, so later declarations are freed before earlier ones.
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it)
            (*it)->Free();
        if (erase) {
            // Popping from the back fixes the order of deletion as newest first, which clear()
            // would not promise. byName holds raw pointers to these descriptors and has to be
            // emptied with them.
            while (!list.items.empty())
                list.items.pop_back();
            list.byName.clear();
        }
    }
}

void pgeResourceManager::ForgetScripts() {
    List& scripts = ListOf(T::kInclude);
    scripts.items.clear();
    scripts.byName.clear();
}

bool pgeResourceManager::PrecacheGroupOne() {
    for (List& list : lists_) {
        for (auto it = list.items.rbegin(); it != list.items.rend(); ++it) {
            ResDesc& descriptor = **it;
            // Objects made before a failure stay made; nothing is rolled back.
            if (descriptor.ResGroup() == 1 && !descriptor.Get(*this))
                return false;
        }
    }
    return true;
}

pgeTexture pgeResourceManager::GetTexture(const std::string& name, int resgroup) {
    // A declared texture takes precedence even when it fails: the answer is then 0, and the name
    // is not tried as a file.
    if (auto* declared = static_cast<RTexture*>(Find(T::kTexture, name)))
        return declared->Get(*this) ? declared->Texture() : 0;
    const pgeTexture texture = pge_->Texture_Load(name.c_str(), 0, false);
    if (!texture)
        return 0;
    ResourceParams params;
    params.filename = name;
    params.resgroup = resgroup;
    // The loaded handle goes to a new descriptor, so the next call with this name ends at Find
    // above. The `resgroup` of that later call then has no effect.
    Add(T::kTexture, std::make_unique<RTexture>(name, std::move(params), texture));
    return texture;
}

pgeSprite* pgeResourceManager::GetSprite(const std::string& name) {
    const RSprite* sprite = Made<RSprite>(*this, T::kSprite, name);
    return sprite ? sprite->Sprite() : nullptr;
}

pgeAnimation* pgeResourceManager::GetAnimation(const std::string& name) {
    const RAnimation* animation = Made<RAnimation>(*this, T::kAnimation, name);
    return animation ? animation->Animation() : nullptr;
}

pgeFont* pgeResourceManager::GetFont(const std::string& name) {
    const RFont* font = Made<RFont>(*this, T::kFont, name);
    return font ? font->Font() : nullptr;
}

pgeParticleSystem* pgeResourceManager::GetParticleSystem(const std::string& name) {
    const RParticle* system = Made<RParticle>(*this, T::kParticle, name);
    return system ? system->System() : nullptr;
}

pgeDistortionMesh* pgeResourceManager::GetDistortionMesh(const std::string& name) {
    const RDistort* mesh = Made<RDistort>(*this, T::kDistortion, name);
    return mesh ? mesh->Mesh() : nullptr;
}

pgeTarget pgeResourceManager::GetTarget(const std::string& name) {
    const RTarget* target = Made<RTarget>(*this, T::kTarget, name);
    return target ? target->Target() : 0;
}

ResDesc* pgeResourceManager::Find(int kind, const std::string& name) const {
    // ListOf does no checking of its own, so the range is tested first: kinds 11 to 23 map to
    // indexes 0 to 12.
    if (kind < kFirstKind || kind >= kFirstKind + kListCount)
        return nullptr;
    const List& list = ListOf(kind);
    const auto it = list.byName.find(name);
    return it == list.byName.end() ? nullptr : it->second;
}

void pgeResourceManager::Add(int kind, std::unique_ptr<ResDesc> descriptor) {
    if (!descriptor || kind < kFirstKind || kind >= kFirstKind + kListCount)
        return;
    List& list = ListOf(kind);
    // A second descriptor of one name could never be found; the first one stays.
    if (!list.byName.emplace(descriptor->Name(), descriptor.get()).second)
        return;
    // Moving the unique_ptr leaves the descriptor where it is, so the raw pointer just stored in
    // byName stays valid.
    list.items.push_back(std::move(descriptor));
}
