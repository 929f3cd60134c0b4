#pragma once
#include <cstdint>
#include <string>

// Base of the engine's named objects: a name and an id from one run-wide counter.
class Object {
public:
    std::string name;
    int32_t id;

    static int32_t g_id;

    Object();
    ~Object() = default;

    int32_t GetID() const { return id; }
    std::string GetName() const { return name; }
    void SetName(const std::string& aname) { name = aname; }
};
