#pragma once
// The process-wide instance of a manager class: made by GetInstance on first use and
// destroyed by an exit handler registered once construction has finished, so singletons
// first used during its construction outlive it.

#include <cstdlib>

namespace PelorinEngine {

template <typename T>
class CSingleton : public T {
public:
    static CSingleton& GetInstance() {
        if (!instance_) {
            instance_ = new CSingleton();
            std::atexit(&Destroy);
        }
        return *instance_;
    }

    CSingleton(const CSingleton&) = delete;
    CSingleton& operator=(const CSingleton&) = delete;

private:
    CSingleton() = default;

    static void Destroy() {
        delete instance_;
        instance_ = nullptr;
    }

    static inline CSingleton* instance_ = nullptr;
};

} // namespace PelorinEngine
