#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// A cursor over the bytes of one stream. Every read checks what is left first; the first failure
// is kept, with its offset, and later reads fail too, so a caller can bail out at any depth.
class NrbfInput {
public:
    explicit NrbfInput(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return pos_; }
    std::size_t Remaining() const { return bytes_.size() - pos_; }

    bool ReadByte(std::uint8_t& out);
    bool ReadInt16(std::int16_t& out);
    bool ReadInt32(std::int32_t& out);
    bool ReadInt64(std::int64_t& out);
    bool ReadUInt16(std::uint16_t& out);
    bool ReadUInt32(std::uint32_t& out);
    bool ReadUInt64(std::uint64_t& out);
    bool ReadSingle(float& out);
    bool ReadDouble(double& out);
    // One UTF-16 unit written as UTF-8 (one to three bytes).
    bool ReadChar(char16_t& out);
    // A 7-bit encoded byte length, then that many UTF-8 bytes.
    bool ReadString(std::string& out);

    // Records `what` as the failure at the current offset unless one is already kept. Returns false.
    bool Fail(const std::string& what);
    // The same for a failure found later than the bytes that caused it.
    bool FailAt(std::size_t offset, const std::string& what);
    bool Failed() const { return !error_.empty(); }
    const std::string& Error() const { return error_; }

private:
    bool Need(std::size_t count, const char* what);
    template <class T>
    bool ReadLittle(T& out, const char* what);

    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
    std::string error_;
};
