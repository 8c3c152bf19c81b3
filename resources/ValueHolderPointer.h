#pragma once
// A counted handle on a CValueHolder. When the last handle lets go, the manager's release
// callback for that kind of value gets the holder (without a manager the holder is deleted).
// Manager must offer `static Callback ReleaseCallbackFor(const CValueHolder<T>*)`.

#include "resources/ValueHolder.h"

#include <mutex>
#include <utility>

namespace PelorinEngine {

template <class T, class Manager>
class CValueHolderPointer {
public:
    using Holder = CValueHolder<T>;
    using Callback = void (Manager::*)(Holder*);

    CValueHolderPointer() = default;
    CValueHolderPointer(Manager* manager, Holder* holder)
        : holder_(holder), manager_(manager), callback_(Manager::ReleaseCallbackFor(holder)) {
        AddRef();
    }
    CValueHolderPointer(const CValueHolderPointer& other) {
        // The other handle cannot let go of its holder while we count it.
        std::lock_guard<std::mutex> guard(other.lock_);
        holder_ = other.holder_;
        manager_ = other.manager_;
        callback_ = other.callback_;
        if (holder_)
            holder_->IncrementRef();
    }
    CValueHolderPointer(CValueHolderPointer&& other) noexcept {
        std::lock_guard<std::mutex> guard(other.lock_);
        holder_ = std::exchange(other.holder_, nullptr);
        manager_ = other.manager_;
        callback_ = other.callback_;
    }
    // One lock at a time: the new reference is taken on a copy, the old one is let go by it.
    CValueHolderPointer& operator=(const CValueHolderPointer& other) {
        CValueHolderPointer taken(other);
        SwapWith(taken);
        return *this;
    }
    CValueHolderPointer& operator=(CValueHolderPointer&& other) noexcept {
        CValueHolderPointer taken(std::move(other));
        SwapWith(taken);
        return *this;
    }
    virtual ~CValueHolderPointer() { Release(); }

    void AddRef() {
        std::lock_guard<std::mutex> guard(lock_);
        if (holder_)
            holder_->IncrementRef();
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock_);
        if (!holder_)
            return;
        Holder* holder = std::exchange(holder_, nullptr);
        if (holder->DecrementRef() != 0)
            return;
        if (manager_ && callback_)
            (manager_->*callback_)(holder);
        else
            delete holder;
    }

    // The value; T() for an empty handle.
    T Get() const {
        std::lock_guard<std::mutex> guard(lock_);
        return holder_ ? holder_->Get() : T();
    }
    bool IsValid() const {
        std::lock_guard<std::mutex> guard(lock_);
        return holder_ != nullptr;
    }
    explicit operator bool() const { return IsValid(); }

private:
    void SwapWith(CValueHolderPointer& other) {
        std::lock_guard<std::mutex> guard(lock_);
        std::swap(holder_, other.holder_);
        std::swap(manager_, other.manager_);
        std::swap(callback_, other.callback_);
    }

    Holder* holder_ = nullptr;
    Manager* manager_ = nullptr;
    Callback callback_ = nullptr;
    mutable std::mutex lock_;
};

} // namespace PelorinEngine
