#pragma once

// A copy of a shape whose geometry is moved by a rigid motion, where a located shape would only
// carry the motion along. Open CASCADE's algorithms compose a location at every read of a located
// item's geometry; a copy in place is read as its own primitives are. Surfaces and 3D curves are
// moved (analytic ones in closed form); 2D curves stay shared, since a rigid motion keeps every
// parametrisation.

#include <Geom_Curve.hxx>
#include <Geom_Surface.hxx>
#include <TopoDS_Shape.hxx>
#include <TopoDS_TShape.hxx>
#include <gp_Trsf.hxx>

#include <cstdint>
#include <vector>

namespace OcctBridge {

class PlacedCopy {
public:
    // False, with nothing made, when the copy could not keep the shape exact: a motion that scales
    // or mirrors, located items, or item data other than points, curves, 2D curves and surfaces.
    // Each call makes a new copy; the one before stays with those who hold it. The tables of what
    // was copied keep their room from copy to copy, so copies of one shape allocate none.
    bool Make(const TopoDS_Shape& shape, const gp_Trsf& motion);

    const TopoDS_Shape& Shape() const { return shape_; }
    // The copy of an item of the shape, with the item's orientation.
    TopoDS_Shape Copied(const TopoDS_Shape& item) const;

    // Moves a shape that nothing else holds where it lies: each of its surfaces, 3D curves and
    // points once, however many items share it, and no item made anew. items are all the faces,
    // edges and vertices of the shape. False, with nothing moved, where a copy would refuse; a
    // failure of Open CASCADE's on the way leaves the shape moved in part.
    static bool MoveInPlace(const TopoDS_Shape& shape, const std::vector<const TopoDS_Shape*>& items,
                            const gp_Trsf& motion);

private:
    // The copy of each original, found by the original's address: open addressing in a table
    // kept at least half empty.
    template <class T> class Copies {
    public:
        void Clear() {
            for (Slot& slot : slots_) slot = Slot();
            count_ = 0;
        }
        const Handle(T) * Find(const void* key) const {
            if (slots_.empty()) return nullptr;
            for (std::size_t i = Start(key);; i = (i + 1) & (slots_.size() - 1)) {
                if (slots_[i].key == key) return &slots_[i].copy;
                if (!slots_[i].key) return nullptr;
            }
        }
        // The place of a key's copy, null until set.
        Handle(T) & operator[](const void* key) {
            if (2 * (count_ + 1) > slots_.size()) Grow();
            std::size_t i = Start(key);
            while (slots_[i].key && slots_[i].key != key) i = (i + 1) & (slots_.size() - 1);
            if (!slots_[i].key) slots_[i].key = key, ++count_;
            return slots_[i].copy;
        }

    private:
        struct Slot {
            const void* key = nullptr;
            Handle(T) copy;
        };
        std::size_t Start(const void* key) const {
            return std::size_t(
                       (std::uint64_t(reinterpret_cast<std::uintptr_t>(key)) * 0x9E3779B97F4A7C15ull) >> 32) &
                   (slots_.size() - 1);
        }
        void Grow() {
            std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
            old.swap(slots_);
            count_ = 0;
            for (Slot& slot : old)
                if (slot.key) (*this)[slot.key] = std::move(slot.copy);
        }
        std::vector<Slot> slots_;
        std::size_t count_ = 0;
    };

    Handle(TopoDS_TShape) Copy(const TopoDS_Shape& item);
    Handle(TopoDS_TShape) Vertex(const TopoDS_Shape& vertex);
    Handle(TopoDS_TShape) Edge(const TopoDS_Shape& edge);
    Handle(TopoDS_TShape) Face(const TopoDS_Shape& face);
    Handle(Geom_Surface) Moved(const Handle(Geom_Surface) & surface);
    Handle(Geom_Curve) Moved(const Handle(Geom_Curve) & curve);

    gp_Trsf motion_;
    TopoDS_Shape shape_;
    Copies<TopoDS_TShape> items_;
    Copies<Geom_Surface> surfaces_;
    Copies<Geom_Curve> curves_;
};

} // namespace OcctBridge
