#pragma once
#include <memory>

namespace tav {

// Something a timer, tween, listener or request can be bound to. A binding
// holds a weak_ptr; the bound work does nothing once the target is destroyed
// or reports !isAlive() (a node removed from the stage).
class Bindable {
public:
    virtual ~Bindable() = default;
    virtual bool isAlive() const { return true; }
};

// An owner token: alive for as long as the caller keeps the shared_ptr.
using OwnerToken = std::shared_ptr<Bindable>;
inline OwnerToken makeOwnerToken() { return std::make_shared<Bindable>(); }

// True when `w` was made from a real target (even one that is gone now),
// false for a default-constructed weak_ptr.
inline bool isBound(const std::weak_ptr<const Bindable>& w) {
    std::weak_ptr<const Bindable> empty;
    return w.owner_before(empty) || empty.owner_before(w);
}

// True when the binding is empty (unbound) or its target is still alive.
// `bound` tells an unbound weak_ptr from an expired one.
inline bool bindingAlive(bool bound, const std::weak_ptr<const Bindable>& w) {
    if (!bound) return true;
    auto p = w.lock();
    return p && p->isAlive();
}

} // namespace tav
