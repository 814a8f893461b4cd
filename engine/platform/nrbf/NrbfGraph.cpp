/*
 * Creates the objects of a graph and decides whether two graphs match in values and shape. Each
 * New method appends to a deque, which leaves the addresses of earlier elements valid, and returns
 * the new element's address. Equivalent uses a fresh GraphComparer: Compare settles plain values
 * at once and queues pairs of objects, and Run takes pairs off the queue for CompareObjects, which
 * passes their contents back to Compare.
 */
#include "engine/platform/nrbf/NrbfGraph.h"

#include <bit>
#include <type_traits>
#include <unordered_map>
#include <utility>

NrbfString* NrbfGraph::NewString(std::string text) { return &strings_.emplace_back(NrbfString{std::move(text)}); }

NrbfClass* NrbfGraph::NewClass(std::string name, std::string library, std::vector<NrbfMember> members) {
    return &classes_.emplace_back(NrbfClass{std::move(name), std::move(library), std::move(members)});
}

NrbfArray* NrbfGraph::NewArray(NrbfType elementType, std::vector<NrbfValue> elements) {
    // Read before elements is moved from. Three elements give lengths {3} and lowerBounds {0}.
    const auto length = static_cast<std::int32_t>(elements.size());
    return &arrays_.emplace_back(NrbfArray{std::move(elementType), {length}, {0}, std::move(elements)});
}

NrbfMessage* NrbfGraph::NewMessage() { return &messages_.emplace_back(); }

namespace {

// Compares two graphs without recursion (a long linked list must not exhaust the stack), pairing
// objects as it meets them.
class GraphComparer {
public:
    bool Run(const NrbfValue& a, const NrbfValue& b) {
        if (!Compare(a, b)) return false;
        // This ends even on cycles, because Compare queues an object only at its first pairing.
        while (!pending_.empty()) {
            // The pair is copied out before the pop, and CompareObjects may then push onto the
            // same vector.
            const auto [x, y] = pending_.back();
            pending_.pop_back();
            if (!CompareObjects(x, y)) return false;
        }
        return true;
    }

private:
    using Pair = std::pair<const NrbfValue*, const NrbfValue*>;

    // Values of different alternatives never match; objects are queued once per pairing.
    bool Compare(const NrbfValue& a, const NrbfValue& b) {
        // Tested before the alternatives, so two nulls match whichever alternative each one holds.
        if (NrbfIsNull(a) || NrbfIsNull(b)) return NrbfIsNull(a) && NrbfIsNull(b);
        if (a.index() != b.index()) return false;
        // Comparing bits also keeps 0.0 and -0.0 apart, which == would treat as equal.
        if (const float* fa = std::get_if<float>(&a))
            return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
        if (const double* da = std::get_if<double>(&a))
            return std::bit_cast<std::uint64_t>(*da) == std::bit_cast<std::uint64_t>(std::get<double>(b));
        const void* pa = ObjectOf(a);
        if (pa == nullptr) return a == b;
        const void* pb = ObjectOf(b);
        const auto ab = aToB_.find(pa);
        const auto ba = bToA_.find(pb);
        // Both directions are needed. If a holds X twice and b holds equal objects Y and Z, X is
        // already paired with Y when Z arrives, so the match fails; with the sides swapped, only
        // bToA_ reveals it.
        if (ab != aToB_.end() || ba != bToA_.end())
            return ab != aToB_.end() && ba != bToA_.end() && ab->second == pb && ba->second == pa;
        // The pairing is recorded before the contents are compared, so a reference back to this
        // object finds it and is not queued again.
        aToB_.emplace(pa, pb);
        bToA_.emplace(pb, pa);
        // The queue keeps addresses of the values themselves, so neither graph may change until
        // Run returns.
        pending_.emplace_back(&a, &b);
        return true;
    }

    // The object's address serves as its identity; an alternative that is not a pointer gives
    // nullptr.
    static const void* ObjectOf(const NrbfValue& v) {
        return std::visit(
            [](const auto& x) -> const void* {
                if constexpr (std::is_pointer_v<std::decay_t<decltype(x)>>) return x;
                else return nullptr;
            },
            v);
    }

    bool CompareAll(const std::vector<NrbfValue>& a, const std::vector<NrbfValue>& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!Compare(a[i], b[i])) return false;
        return true;
    }

    bool CompareObjects(const NrbfValue* a, const NrbfValue* b) {
        // Compare queued this pair only after the alternatives matched, so std::get on b cannot
        // throw here or below.
        if (const auto* s = std::get_if<NrbfString*>(a)) return (*s)->text == std::get<NrbfString*>(*b)->text;
        if (const auto* c = std::get_if<NrbfClass*>(a)) {
            const NrbfClass& x = **c;
            const NrbfClass& y = *std::get<NrbfClass*>(*b);
            // The member counts must agree before the loop, which indexes both lists with the same
            // i.
            if (x.name != y.name || x.library != y.library || x.members.size() != y.members.size()) return false;
            for (std::size_t i = 0; i < x.members.size(); ++i)
                if (x.members[i].name != y.members[i].name || !Compare(x.members[i].value, y.members[i].value))
                    return false;
            return true;
        }
        if (const auto* r = std::get_if<NrbfArray*>(a)) {
            const NrbfArray& x = **r;
            const NrbfArray& y = *std::get<NrbfArray*>(*b);
            return x.elementType == y.elementType && x.lengths == y.lengths && x.lowerBounds == y.lowerBounds &&
                   CompareAll(x.elements, y.elements);
        }
        // Whatever is left is taken to be a message; another pointer alternative would need its
        // own branch above, or std::get would throw.
        const NrbfMessage& x = *std::get<NrbfMessage*>(*a);
        const NrbfMessage& y = *std::get<NrbfMessage*>(*b);
        return x.isReturn == y.isReturn && x.flags == y.flags && x.methodName == y.methodName &&
               x.typeName == y.typeName && x.callContext == y.callContext && Compare(x.returnValue, y.returnValue) &&
               Compare(x.callArray, y.callArray) && CompareAll(x.args, y.args);
    }

    std::unordered_map<const void*, const void*> aToB_;
    std::unordered_map<const void*, const void*> bToA_;
    std::vector<Pair> pending_;
};

}  // namespace

bool NrbfGraph::Equivalent(const NrbfValue& a, const NrbfValue& b) { return GraphComparer().Run(a, b); }
