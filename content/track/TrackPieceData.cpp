/*
 * Checks a piece's JSON and turns it into a TrackPieceData, or logs what is wrong and returns
 * nullopt. Most faults are only counted by the Reader and reading goes on, so one load reports as
 * many as it can; the count is looked at once, at the end. Rails are read before items, because an
 * item's place is checked against the measured length of its rail. Values that fail may linger in
 * the half-built piece, but a single fault discards the whole of it.
 */
#include "content/track/TrackPieceData.h"

#include <cmath>
#include <initializer_list>
#include <limits>

#include <nlohmann/json.hpp>

#include "content/track/TrackPieces.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/spline/SplineCurve.h"

namespace {

using Json = nlohmann::json;

// A number that stays finite as a float: 1e39 is a finite double but an infinite float, and an
// infinite radius or point would reach the mesh builder.
bool AsFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    const double d = value.get<double>();
    // Both tests come before the cast. A NaN would slip through the size comparison, which is
    // false for it, and casting a double beyond float's range is undefined. On failure out is left
    // alone, so the caller's default survives.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) return false;
    out = static_cast<float>(d);
    return true;
}

// Collects every fault of one file, so an author sees them all at once.
class Reader {
public:
    explicit Reader(std::string file) : file_(std::move(file)) {}

    void Fail(const std::string& where, const std::string& what) {
        // An empty where stands for the file as a whole and drops its prefix; otherwise a line
        // ends like: rails[0]: needs "points".
        Log::Error("track piece file " + file_ + ": " + (where.empty() ? "" : where + ": ") + what);
        ++faults_;
    }
    bool Ok() const { return faults_ == 0; }

    // Turns a misspelt optional field into a fault instead of a silent default. Callers check
    // first that the value is an object.
    void OnlyKeys(const Json& object, const std::string& where, std::initializer_list<const char*> allowed) {
        for (const auto& [key, value] : object.items()) {
            bool known = false;
            for (const char* name : allowed) known = known || key == name;
            if (!known) Fail(where, "unknown field \"" + key + "\"");
        }
    }

    // Returns true only when a number was read into out. An optional field that is absent gives
    // false without a fault and keeps the default, so callers can chain a range check with && and
    // have it run only on a value from the file.
    bool Number(const Json& object, const char* key, const std::string& where, float& out, bool required = false) {
        const auto it = object.find(key);
        if (it == object.end()) {
            if (required) Fail(where, std::string("needs \"") + key + "\"");
            return false;
        }
        if (!AsFloat(*it, out)) {
            Fail(where, std::string("\"") + key + "\" is not a finite number");
            return false;
        }
        return true;
    }

    void Bool(const Json& object, const char* key, const std::string& where, bool& out) {
        const auto it = object.find(key);
        if (it == object.end()) return;
        // Only JSON true and false are accepted; 0 and 1 are faults.
        if (!it->is_boolean()) Fail(where, std::string("\"") + key + "\" is not true or false");
        else out = it->get<bool>();
    }

    bool Vector(const Json& value, const std::string& where, Vec3& out) {
        if (!value.is_array() || value.size() != 3) {
            Fail(where, "is not three numbers");
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            // Components are written one by one, so a failure on the third leaves the first two
            // changed. The caller must not use the vector after a false return.
            if (!AsFloat(value[static_cast<std::size_t>(i)], out[i])) {
                Fail(where, "is not three finite numbers");
                return false;
            }
        }
        return true;
    }

    bool Points(const Json& value, const std::string& where, std::vector<Vec3>& out) {
        if (!value.is_array() || value.size() < 2) {
            Fail(where, "needs a list of at least two points");
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < value.size(); ++i) {
            Vec3 p(0.0f);
            // Bad points are reported and skipped, not fatal, so the rest of the list is still
            // checked. After a false return out may hold fewer points than the file, even fewer
            // than two.
            if (Vector(value[i], where + "[" + std::to_string(i) + "]", p)) out.push_back(p);
            else ok = false;
        }
        return ok;
    }

    bool Tube(const Json& value, const std::string& where, TubeShape& out) {
        if (!value.is_object()) {
            Fail(where, "is not an object with \"radius\" and \"arcAngle\"");
            return false;
        }
        OnlyKeys(value, where, {"radius", "arcAngle"});
        const bool hasRadius = Number(value, "radius", where, out.radius, true);
        const bool hasArc = Number(value, "arcAngle", where, out.arcAngle, true);
        if (hasRadius && !(out.radius > 0.0f)) Fail(where, "radius must be above 0");
        if (hasRadius && out.radius > kMaxTubeRadius)
            Fail(where, "radius " + std::to_string(std::lround(out.radius)) + " is wider than a tube may be (at most " +
                            std::to_string(std::lround(kMaxTubeRadius)) + ")");
        if (hasArc && !(out.arcAngle > 0.0f && out.arcAngle <= 180.0f))
            Fail(where, "arcAngle must lie in (0, 180] degrees");
        // Tells whether both numbers were there, not whether they were in range. An out-of-range
        // piece tube still counts as given, so its rails do not also complain of having none.
        return hasRadius && hasArc;
    }

private:
    std::string file_;
    int faults_ = 0;
};

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    // Keeps what follows the last slash: "track/pieces/loop" gives "loop". An extension would stay
    // in the name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

float RailLength(const std::vector<Vec3>& points) {
    std::vector<SplinePoint> splinePoints;
    // Only positions are set; the other fields of a spline point keep their defaults. Callers pass
    // at least two points.
    for (const Vec3 p : points) splinePoints.push_back({p});
    SplineCurve curve;
    curve.SetPoints(std::move(splinePoints));
    return curve.Length();
}

void ReadItem(Reader& reader, const Json& value, const std::string& where, const std::vector<float>& railLengths,
              std::vector<TrackItemData>& out) {
    if (!value.is_object()) {
        reader.Fail(where, "is not an object");
        return;
    }
    TrackItemData item;
    // The kind is settled first because it decides which other fields are allowed. Without it
    // nothing more of the item can be judged, so reading stops here.
    const auto kindField = value.find("kind");
    const auto kind = kindField != value.end() && kindField->is_string()
                          ? TrackItemKindFromString(kindField->get<std::string>())
                          : std::nullopt;
    if (!kind) {
        reader.Fail(where, "needs a \"kind\": turbo, coil, box, rotationLock or tutorial");
        return;
    }
    item.kind = *kind;
    // Fields of another kind are rejected here, which is why the code below can read boost,
    // lockTime or mass without asking the kind again.
    switch (item.kind) {
    case TrackItemKind::Turbo:
        reader.OnlyKeys(value, where, {"kind", "rail", "at", "height", "across", "size", "boost",
                                       "lockRotationTimer", "setSpeed", "ride"});
        break;
    case TrackItemKind::Coil:
        reader.OnlyKeys(value, where, {"kind", "rail", "at", "height", "across", "size"});
        break;
    case TrackItemKind::Box:
        reader.OnlyKeys(value, where, {"kind", "rail", "at", "height", "across", "size", "mass"});
        break;
    case TrackItemKind::RotationLock:
        reader.OnlyKeys(value, where, {"kind", "rail", "at", "height", "across", "size", "lockTime"});
        break;
    case TrackItemKind::Tutorial:
        reader.OnlyKeys(value, where, {"kind", "rail", "at", "height", "across", "size", "text"});
        break;
    }

    if (const auto rail = value.find("rail"); rail != value.end()) {
        // The index is tested twice on purpose. A number such as 4294967296 can shrink to 0 as an
        // int and pass the first test, but as a size_t it is still too large for the list.
        if (!rail->is_number_integer() || rail->get<int>() < 0 ||
            rail->get<std::size_t>() >= railLengths.size()) {
            reader.Fail(where, "\"rail\" is not the index of one of the piece's rails");
            // Leaves at once, since the index is used unchecked to look up the rail's length
            // below.
            return;
        }
        item.rail = rail->get<int>();
    }
    if (reader.Number(value, "at", where, item.at, true)) {
        const float length = railLengths[static_cast<std::size_t>(item.rail)];
        // Both ends of the rail are allowed.
        if (item.at < 0.0f || item.at > length)
            reader.Fail(where, "\"at\" " + std::to_string(item.at) + " lies outside the rail (0 to " +
                                   std::to_string(length) + ")");
    }
    reader.Number(value, "height", where, item.height);
    reader.Number(value, "across", where, item.across);
    if (const auto size = value.find("size"); size != value.end()) {
        if (reader.Vector(*size, where + ": size", item.size) &&
            !(item.size.x > 0.0f && item.size.y > 0.0f && item.size.z > 0.0f))
            reader.Fail(where, "size must be above 0 on every axis");
    }
    reader.Number(value, "boost", where, item.boost);
    // Zero is a valid time here and for lockTime, while a mass of zero is not.
    if (reader.Number(value, "lockRotationTimer", where, item.lockRotationTimer) && item.lockRotationTimer < 0.0f)
        reader.Fail(where, "lockRotationTimer must not be negative");
    reader.Bool(value, "setSpeed", where, item.setSpeed);
    if (reader.Number(value, "lockTime", where, item.lockTime) && item.lockTime < 0.0f)
        reader.Fail(where, "lockTime must not be negative");
    if (reader.Number(value, "mass", where, item.mass) && !(item.mass > 0.0f))
        reader.Fail(where, "mass must be above 0");
    if (item.kind == TrackItemKind::Tutorial) {
        const auto text = value.find("text");
        // Empty text counts as missing. The order of the tests matters, as the string may be
        // fetched only after the field is known to exist and be text.
        if (text == value.end() || !text->is_string() || text->get<std::string>().empty())
            reader.Fail(where, "a tutorial trigger needs its \"text\"");
        else item.text = text->get<std::string>();
    }
    if (const auto ride = value.find("ride"); ride != value.end())
        reader.Points(*ride, where + ": ride", item.ride);
    // The item is added even when it has faults; the check at the end of FromJson throws the piece
    // away in that case.
    out.push_back(std::move(item));
}

}  // namespace

std::optional<TrackPieceData> TrackPieceData::FromJson(const nlohmann::json& json, const std::string& path) {
    Reader reader(Resources::FileName(path));
    if (!json.is_object()) {
        reader.Fail("", "expected an object");
        // The lookups below need an object, so this fault cannot be collected with the others.
        return std::nullopt;
    }
    reader.OnlyKeys(json, "", {"name", "description", "lanes", "jump", "tube", "rails", "items"});

    TrackPieceData piece;
    piece.name = NameOf(path);
    if (const auto name = json.find("name"); name != json.end()) {
        // The name field may be left out, but when present it must agree with the file, so that a
        // copied or renamed file does not carry a stale name.
        if (!name->is_string() || name->get<std::string>() != piece.name)
            reader.Fail("name", "must be the file's name, \"" + piece.name + "\"");
    }
    if (const auto description = json.find("description"); description != json.end()) {
        if (description->is_string()) piece.description = description->get<std::string>();
        else reader.Fail("description", "is not text");
    }

    const auto lanes = json.find("lanes");
    // Comparing the JSON value with a string is simply false for a number or a list, so a wrong
    // type falls through to the fault without a check of its own. Unlike jump, lanes has no
    // default.
    if (lanes != json.end() && *lanes == "four") piece.lanes = TrackLanes::Four;
    else if (lanes != json.end() && *lanes == "single") piece.lanes = TrackLanes::Single;
    else reader.Fail("lanes", "must be \"four\" or \"single\"");

    if (const auto jump = json.find("jump"); jump != json.end()) {
        if (*jump == "launch") piece.jump = TrackJump::Launch;
        else if (*jump == "landing") piece.jump = TrackJump::Landing;
        else if (*jump != "none") reader.Fail("jump", "must be \"launch\", \"landing\" or \"none\"");
    }

    TubeShape pieceTube;
    bool hasPieceTube = false;
    // This tube is the fallback for rails that give none of their own.
    if (const auto tube = json.find("tube"); tube != json.end()) hasPieceTube = reader.Tube(*tube, "tube", pieceTube);

    const auto rails = json.find("rails");
    if (rails == json.end() || !rails->is_array() || rails->empty()) {
        reader.Fail("rails", "needs a list of at least one rail");
        // With no rails there is nothing to measure or to place items on, so items go unchecked.
        return std::nullopt;
    }
    std::vector<float> railLengths;
    double triangles = 0.0;
    for (std::size_t i = 0; i < rails->size(); ++i) {
        const Json& value = (*rails)[i];
        const std::string where = "rails[" + std::to_string(i) + "]";
        if (!value.is_object()) {
            reader.Fail(where, "is not an object");
            // Keeps the lengths in step with the file's list, because items name their rail by its
            // index there. Without this entry, an item on rail 2 would be measured against the
            // wrong rail.
            railLengths.push_back(0.0f);
            continue;
        }
        reader.OnlyKeys(value, where, {"name", "points", "tube"});
        TrackRailData rail;
        rail.name = rails->size() == 1 ? "Rail" : "Rail " + std::to_string(i);
        if (const auto name = value.find("name"); name != value.end()) {
            if (name->is_string() && !name->get<std::string>().empty()) rail.name = name->get<std::string>();
            else reader.Fail(where, "\"name\" is not text");
        }
        // A rail's own tube replaces the piece's entirely; radius and arc are not mixed between
        // the two, so it must give both.
        if (const auto tube = value.find("tube"); tube != value.end()) reader.Tube(*tube, where + ": tube", rail.tube);
        else if (hasPieceTube) rail.tube = pieceTube;
        else reader.Fail(where, "has no \"tube\" and the piece gives none");

        const auto points = value.find("points");
        if (points == value.end()) reader.Fail(where, "needs \"points\"");
        else if (reader.Points(*points, where + ": points", rail.points) && glm::length(rail.points.front()) > 1e-4f)
            reader.Fail(where, "must start at the piece's origin (0, 0, 0)");
        // The size is tested again because bad points were dropped: a list of three may be down to
        // one.
        const float length = rail.points.size() >= 2 ? RailLength(rail.points) : 0.0f;
        // The order of this chain matters. The negated test also catches a NaN length, the next
        // one infinity, which finite but enormous points can produce, and only a rail within the
        // limit adds to the triangle count.
        if (rail.points.size() >= 2 && !(length > 0.0f)) reader.Fail(where, "has no length");
        else if (!std::isfinite(length)) reader.Fail(where, "is too long to measure");
        else if (length > kMaxRailLength)
            reader.Fail(where, "is " + std::to_string(std::llround(length)) + " units long; a rail may be at most " +
                                   std::to_string(std::lround(kMaxRailLength)));
        else triangles += TubeMesh::TriangleCountFor(length, TrackPieces::ResolutionFor(rail.tube));
        railLengths.push_back(length);
        piece.rails.push_back(std::move(rail));
    }

    // The limit holds for the rails together, so several rails that are each short enough can
    // still exceed it. It is worked out from lengths and tube shapes, before a mesh is made.
    if (triangles > kMaxPieceTriangles)
        reader.Fail("rails", "would build " + std::to_string(static_cast<long long>(triangles)) +
                                 " triangles; a piece may have at most " +
                                 std::to_string(static_cast<long long>(kMaxPieceTriangles)));

    if (const auto items = json.find("items"); items != json.end()) {
        if (!items->is_array()) reader.Fail("items", "is not a list");
        else
            for (std::size_t i = 0; i < items->size(); ++i)
                ReadItem(reader, (*items)[i], "items[" + std::to_string(i) + "]", railLengths, piece.items);
    }

    // The one place where collected faults take effect: a piece is returned whole and valid, or
    // not at all.
    if (!reader.Ok()) return std::nullopt;
    return piece;
}
