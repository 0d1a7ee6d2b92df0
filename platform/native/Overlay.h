#pragma once
// A node a stand-in draws in the stage's top layer (an alert panel, the
// reader sheet, the activity indicator). The stand-in may outlive the
// stage, and a node's parent link is a plain pointer, so removal goes
// through a weak link to the host layer: once the stage is gone there is
// nothing to remove from.

#include "platform/display/Node.h"

#include <memory>

namespace tav::native {

struct Overlay {
    NodePtr node;
    std::weak_ptr<Node> host;

    // Puts `n` into `layer` (which must be owned by a shared_ptr).
    void attach(Group* layer, const NodePtr& n) {
        node = n;
        host = layer->ptr();
        layer->insert(n);
    }
    // Removes the node from its layer when the layer still exists; returns
    // the node (so a caller can keep it alive a little longer).
    NodePtr detach() {
        NodePtr n = std::move(node);
        node.reset();
        if (n && !host.expired()) n->removeSelf();
        host.reset();
        return n;
    }
    explicit operator bool() const { return node != nullptr; }
};

} // namespace tav::native
