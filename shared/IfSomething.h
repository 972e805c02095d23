#pragma once

#include <cstdint>

// Root of the interfaces that objects hand out by integer identifier. A returned view carries one
// added reference; Release destroys the object when its count was 0 or 1 and returns 0 then.
class IfSomething {
public:
    virtual IfSomething* QueryInterface(std::int32_t id) = 0;
    virtual std::int32_t AddRef() = 0;
    virtual std::int32_t Release() = 0;

protected:
    ~IfSomething() = default;
};
