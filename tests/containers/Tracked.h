#pragma once

// Objects that record their deletion in one shared log and may look at their container while they
// are deleted.

#include <functional>
#include <vector>

struct Tracked {
    static std::vector<int>& Deleted() {
        static std::vector<int> log;
        return log;
    }

    int id;
    std::function<void(Tracked*)> onDelete;

    explicit Tracked(int id) : id(id) {}
    virtual ~Tracked() {
        if (onDelete) onDelete(this);
        Deleted().push_back(id);
    }
    bool operator<(const Tracked& other) const { return id < other.id; }
    bool operator==(const Tracked& other) const { return id == other.id; }
};
