#pragma once
// A last-in-first-out list of texts (screen names for going back, topic
// names). Items are held bottom first.

#include <memory>
#include <string>
#include <vector>

namespace tavrin {

class Stack {
public:
    static std::shared_ptr<Stack> Create() { return std::make_shared<Stack>(); }

    // Appends each text on top, in the order given.
    void push(const std::vector<std::string>& items) {
        for (auto& s : items) items_.push_back(s);
    }
    void push(const std::string& item) { items_.push_back(item); }
    // Removes up to `count` items from the top and returns them, top first.
    std::vector<std::string> pop(int count = 1) {
        std::vector<std::string> out;
        while (count-- > 0 && !items_.empty()) {
            out.push_back(items_.back());
            items_.pop_back();
        }
        return out;
    }
    // Pops one item; empty when the stack is empty.
    std::string popOne() {
        auto v = pop(1);
        return v.empty() ? std::string() : v.front();
    }
    std::size_t getn() const { return items_.size(); }
    const std::vector<std::string>& list() const { return items_; }

private:
    std::vector<std::string> items_;
};

} // namespace tavrin
