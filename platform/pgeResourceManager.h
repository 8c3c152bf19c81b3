#pragma once
// Named resources declared by resource scripts. The manager keeps one list of descriptors
// per kind, newest first, and makes each resource's object the first time it is asked for
// by name. The objects it hands out stay its own: callers neither delete them nor use them
// after FreeAllResources, Purge or the manager's end.

#include "platform/PGE.h"
#include "platform/PgeReference.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class ResDesc;
class pgeAnimation;
class pgeDistortionMesh;
class pgeFont;
class pgeParticleSystem;
class pgeSprite;

class pgeResourceManager {
public:
    // One list per token code of "Include" (the scripts being parsed) and the twelve kinds.
    static constexpr int kFirstKind = 11;
    static constexpr int kListCount = 13;

    // With a script, as ChangeScript.
    explicit pgeResourceManager(const char* script = nullptr, uint32_t size = 0);
    ~pgeResourceManager();
    pgeResourceManager(const pgeResourceManager&) = delete;
    pgeResourceManager& operator=(const pgeResourceManager&) = delete;

    // Parses a script into the lists, keeping what they hold. With size 0 `script` is a
    // file name read through the platform's resource files; otherwise it is `size` bytes
    // of script text, named "InternalScript" in messages. Problems go to the log.
    void ChangeScript(const char* script, uint32_t size = 0);
    // Frees every object and deletes every descriptor.
    void Purge();
    // Frees every object; the descriptors stay and make their objects again when asked.
    void FreeAllResources();
    // Makes the objects of resource group 1, list by list. Stops at the first that cannot
    // be made and answers false then.
    bool PrecacheGroupOne();

    // The texture of the Texture resource of that name; when none is declared, the file of
    // that name, loaded once and then declared under its name in `resgroup`. 0 when it
    // cannot be loaded.
    pgeTexture GetTexture(const std::string& name, int resgroup = 0);
    // The object of the resource of that kind and name, made on first use; null (0) when
    // none is declared.
    pgeSprite* GetSprite(const std::string& name);
    pgeAnimation* GetAnimation(const std::string& name);
    pgeFont* GetFont(const std::string& name);
    pgeParticleSystem* GetParticleSystem(const std::string& name);
    pgeDistortionMesh* GetDistortionMesh(const std::string& name);
    pgeTarget GetTarget(const std::string& name);

    // The descriptor of the kind (its token code) and exact name, or null.
    ResDesc* Find(int kind, const std::string& name) const;
    // Puts a descriptor in front of its kind's list; one whose name the list holds already
    // is dropped.
    void Add(int kind, std::unique_ptr<ResDesc> descriptor);

private:
    struct List {
        std::vector<std::unique_ptr<ResDesc>> items;  // oldest first
        std::unordered_map<std::string, ResDesc*> byName;
    };

    // The list of a kind's token code.
    List& ListOf(int kind) { return lists_[static_cast<size_t>(kind - kFirstKind)]; }
    const List& ListOf(int kind) const { return lists_[static_cast<size_t>(kind - kFirstKind)]; }
    // Frees objects and, when `erase`, deletes descriptors: the lists from the last to the
    // first, so whatever holds a texture or sprite goes before it.
    void FreeLists(bool erase);
    void ForgetScripts();

    std::array<List, kListCount> lists_;
    PgeReference pge_;
};
