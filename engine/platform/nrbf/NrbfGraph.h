#pragma once
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "engine/platform/nrbf/NrbfArray.h"
#include "engine/platform/nrbf/NrbfClass.h"
#include "engine/platform/nrbf/NrbfMessage.h"
#include "engine/platform/nrbf/NrbfValue.h"

// Owns every object of one graph and names its root. Objects point at each other with plain
// pointers, so shared and cyclic references cost nothing and free cleanly with the graph; an
// object must only point at objects of its own graph. Objects keep their addresses when the graph
// is moved.
class NrbfGraph {
public:
    NrbfGraph() = default;
    NrbfGraph(NrbfGraph&&) = default;
    NrbfGraph& operator=(NrbfGraph&&) = default;
    NrbfGraph(const NrbfGraph&) = delete;
    NrbfGraph& operator=(const NrbfGraph&) = delete;

    NrbfString* NewString(std::string text);
    NrbfClass* NewClass(std::string name, std::string library, std::vector<NrbfMember> members = {});
    // A one-dimensional array from index 0; set lengths and lowerBounds for other shapes.
    NrbfArray* NewArray(NrbfType elementType, std::vector<NrbfValue> elements = {});
    NrbfMessage* NewMessage();

    const NrbfValue& Root() const { return root_; }
    void SetRoot(NrbfValue root) { root_ = std::move(root); }

    std::size_t ObjectCount() const { return strings_.size() + classes_.size() + arrays_.size() + messages_.size(); }

    // True when the graphs from `a` and `b` hold equal values in the same shape: an object
    // referenced twice on one side is one object referenced twice on the other, cycles match.
    // Floats compare by their bits, so a NaN equals itself.
    static bool Equivalent(const NrbfValue& a, const NrbfValue& b);

private:
    NrbfValue root_;
    std::deque<NrbfString> strings_;
    std::deque<NrbfClass> classes_;
    std::deque<NrbfArray> arrays_;
    std::deque<NrbfMessage> messages_;
};
