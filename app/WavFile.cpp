/*
 * Streams float sound into a WAV file. Open checks the target and writes a 44-byte header that
 * describes an empty file, Write converts samples to 16 bits, appends them and counts them in
 * dataBytes_, and Close seeks back to put the real sizes in. Trouble during writing is not
 * returned at once: it sets failed_ or full_, which Close turns into its error text.
 */
#include "app/WavFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace {

void Put16(unsigned char* at, std::uint16_t v) {
    at[0] = static_cast<unsigned char>(v & 0xff);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void Put32(unsigned char* at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xff);
}

constexpr int kChannels = 2;
constexpr int kHeaderBytes = 44;

}  // namespace

WavFile::~WavFile() { Close(); }

std::optional<std::string> WavFile::Open(const std::string& path, int sampleRate) {
    Close();
    // The header's sizes are written last, by seeking back, so only a regular file can hold a
    // whole WAV. Opened without blocking and looked at before anything is written: a FIFO with no
    // reader would otherwise hold the game before its first frame, and a device is left alone.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
    // ENXIO is what a FIFO without a reader answers to this kind of open; it falls through to the
    // message about regular files.
    if (fd < 0 && errno != ENXIO) return "cannot write the sound to '" + path + "': " + std::strerror(errno);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0) ::close(fd);
        return "cannot write the sound to '" + path + "': it is not a regular file (a WAV file needs one); left alone";
    }
    // The file is emptied only once it is known to be regular, so open gets no O_TRUNC. After
    // fdopen succeeds the stream owns fd; until then a failure must close it by hand.
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0 || (file_ = ::fdopen(fd, "wb")) == nullptr) {
        const int why = errno;
        ::close(fd);
        return "cannot write the sound to '" + path + "': " + std::strerror(why);
    }
    path_ = path;
    sampleRate_ = sampleRate;
    dataBytes_ = 0;
    failed_ = false;
    full_ = false;
    unsigned char header[kHeaderBytes] = {};
    std::memcpy(header, "RIFF", 4);
    // The bytes that follow this field while there is no sound: 4 for WAVE, 24 for the fmt chunk,
    // 8 for the data chunk's head.
    Put32(header + 4, 36);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    Put32(header + 16, 16);
    Put16(header + 20, 1);  // PCM
    Put16(header + 22, kChannels);
    Put32(header + 24, static_cast<std::uint32_t>(sampleRate));
    Put32(header + 28, static_cast<std::uint32_t>(sampleRate * kChannels * 2));
    Put16(header + 32, kChannels * 2);
    Put16(header + 34, 16);
    std::memcpy(header + 36, "data", 4);
    Put32(header + 40, 0);
    failed_ = std::fwrite(header, 1, sizeof header, file_) != sizeof header;
    return std::nullopt;
}

void WavFile::Write(const float* interleaved, int frames) {
    if (file_ == nullptr || frames <= 0) return;
    constexpr std::uint32_t kFrameBytes = kChannels * sizeof(std::int16_t);
    // Whole frames of 4 bytes that still fit: 10 bytes left give room for 2. Thus dataBytes_ never
    // passes maxDataBytes_ and the unsigned subtraction cannot wrap.
    const std::uint32_t room = (maxDataBytes_ - dataBytes_) / kFrameBytes;
    if (static_cast<std::uint32_t>(frames) > room) {
        full_ = true;
        frames = static_cast<int>(room);
        if (frames == 0) return;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * kChannels;
    if (pcm_.size() < count) pcm_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        // NaN and infinity become silence, since lround has no usable result for them. 0.5 becomes
        // 16384 and -1 becomes -32767.
        const float s = std::isfinite(interleaved[i]) ? std::clamp(interleaved[i], -1.0f, 1.0f) : 0.0f;
        pcm_[i] = static_cast<std::int16_t>(std::lround(s * 32767.0f));
    }
    if (std::fwrite(pcm_.data(), sizeof(std::int16_t), count, file_) != count) failed_ = true;
    dataBytes_ += static_cast<std::uint32_t>(count * sizeof(std::int16_t));
}

std::optional<std::string> WavFile::Close() {
    if (file_ == nullptr) return std::nullopt;
    unsigned char size[4];
    Put32(size, 36 + dataBytes_);
    if (std::fseek(file_, 4, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) failed_ = true;
    Put32(size, dataBytes_);
    if (std::fseek(file_, 40, SEEK_SET) != 0 || std::fwrite(size, 1, 4, file_) != 4) failed_ = true;
    if (std::fclose(file_) != 0) failed_ = true;
    file_ = nullptr;
    if (failed_) return "the sound file '" + path_ + "' could not be written completely";
    // Whole seconds, rounded down: 1000000 bytes at 44100 Hz are 250000 frames, told as 5 s. The
    // max keeps a rate of 0 from dividing by zero.
    if (full_)
        return "the sound file '" + path_ + "' holds only its first " +
               std::to_string(dataBytes_ / (kChannels * sizeof(std::int16_t)) / static_cast<std::uint32_t>(std::max(sampleRate_, 1))) +
               " s: a WAV file can hold no more; the rest of the sound is missing";
    return std::nullopt;
}
