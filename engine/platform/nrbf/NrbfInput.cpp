/*
 * Decodes little-endian numbers, UTF-8 characters and length-prefixed strings from a span of
 * bytes. Reads go through Need, which refuses once an error is kept, so nothing is decoded after
 * the first failure. Number and character reads move pos_ and write out only on success, while
 * ReadString can fail with its length bytes already consumed.
 */
#include "engine/platform/nrbf/NrbfInput.h"

#include <bit>
#include <limits>

bool NrbfInput::Fail(const std::string& what) { return FailAt(pos_, what); }

bool NrbfInput::FailAt(std::size_t offset, const std::string& what) {
    if (error_.empty()) error_ = "byte " + std::to_string(offset) + ": " + what;
    return false;
}

bool NrbfInput::Need(std::size_t count, const char* what) {
    if (Failed()) return false;
    // Compared with what is left rather than added to pos_, so a huge count cannot overflow.
    if (count <= Remaining()) return true;
    return Fail(std::string("truncated: ") + what + " needs " + std::to_string(count) + " bytes, " +
                std::to_string(Remaining()) + " left");
}

template <class T>
bool NrbfInput::ReadLittle(T& out, const char* what) {
    if (!Need(sizeof(T), what)) return false;
    std::uint64_t v = 0;
    // Each byte is widened before its shift, and the result does not depend on the host's byte
    // order: 2C 01 gives 0x012C, 300.
    for (std::size_t i = 0; i < sizeof(T); ++i) v |= std::uint64_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += sizeof(T);
    // The narrowing restores the sign: FF FF read as an Int16 is 65535 in v and -1 in out.
    out = static_cast<T>(v);
    return true;
}

bool NrbfInput::ReadByte(std::uint8_t& out) { return ReadLittle(out, "a byte"); }
bool NrbfInput::ReadInt16(std::int16_t& out) { return ReadLittle(out, "an Int16"); }
bool NrbfInput::ReadInt32(std::int32_t& out) { return ReadLittle(out, "an Int32"); }
bool NrbfInput::ReadInt64(std::int64_t& out) { return ReadLittle(out, "an Int64"); }
bool NrbfInput::ReadUInt16(std::uint16_t& out) { return ReadLittle(out, "a UInt16"); }
bool NrbfInput::ReadUInt32(std::uint32_t& out) { return ReadLittle(out, "a UInt32"); }
bool NrbfInput::ReadUInt64(std::uint64_t& out) { return ReadLittle(out, "a UInt64"); }

bool NrbfInput::ReadSingle(float& out) {
    std::uint32_t bits = 0;
    if (!ReadLittle(bits, "a Single")) return false;
    out = std::bit_cast<float>(bits);
    return true;
}

bool NrbfInput::ReadDouble(double& out) {
    std::uint64_t bits = 0;
    if (!ReadLittle(bits, "a Double")) return false;
    out = std::bit_cast<double>(bits);
    return true;
}

bool NrbfInput::ReadChar(char16_t& out) {
    if (!Need(1, "a Char")) return false;
    // Only peeked at: pos_ stays on the lead byte until the whole sequence is accepted, so errors
    // name its offset.
    const std::uint8_t lead = bytes_[pos_];
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) {
        length = 1;
        code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
    } else {
        // Continuation bytes and four-byte leads end here; four bytes encode values above U+FFFF,
        // too large for one char16_t.
        return Fail("a Char is not a one-to-three byte UTF-8 sequence");
    }
    if (!Need(length, "a Char")) return false;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = bytes_[pos_ + i];
        if ((next & 0xC0) != 0x80) return Fail("a Char holds a broken UTF-8 sequence");
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (next & 0x3F);
    }
    // The smallest value that needs this length. C1 81 decodes to 0x41, below 0x80, so it is
    // refused as overlong.
    const std::uint32_t smallest = length == 1 ? 0 : length == 2 ? 0x80 : 0x800;
    if (code < smallest || (code >= 0xD800 && code <= 0xDFFF))
        return Fail("a Char holds an overlong or surrogate UTF-8 sequence");
    pos_ += length;
    out = static_cast<char16_t>(code);
    return true;
}

bool NrbfInput::ReadString(std::string& out) {
    // The length takes one to five bytes, seven bits each, low bits first.
    std::uint64_t length = 0;
    for (int i = 0;; ++i) {
        std::uint8_t b = 0;
        if (!ReadLittle(b, "a string length")) return false;
        // AC 02 gives 0x2C plus 2 << 7, which is 44 + 256 = 300. Five bytes carry 35 bits, hence
        // the 64-bit length.
        length |= std::uint64_t{b & 0x7Fu} << (7 * i);
        if ((b & 0x80) == 0) break;
        if (i == 4) return Fail("a string length runs past five bytes");
    }
    if (length > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
        return Fail("a string length of " + std::to_string(length) + " is out of range");
    // Checked before the assign, so a length larger than the remaining input never causes an
    // allocation.
    if (!Need(static_cast<std::size_t>(length), "a string")) return false;
    out.assign(reinterpret_cast<const char*>(bytes_.data() + pos_), static_cast<std::size_t>(length));
    pos_ += static_cast<std::size_t>(length);
    return true;
}
