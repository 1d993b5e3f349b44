/*
 * Reads a RIFF WAVE file of 16-bit PCM, mono or stereo, into a mono float clip, and writes a clip
 * back as 16-bit mono PCM. Reading loads the whole file, walks its chunks and stops at the first
 * data chunk, which must follow a format chunk. Writing builds the whole file in memory and hands
 * it to AtomicFile, whose commit decides the result and supplies the reason on failure.
 */
#include "WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "AtomicFile.h"

namespace {

uint32_t le32(const unsigned char* p) {
    // p[3] is widened before the 24-bit shift, so a top byte of 0x80 or more doesn't reach the
    // sign bit of an int.
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}
void put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>(v >> 8);
}

} // namespace

bool readWav(const std::string& path, SoundClip& clip, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the sound";
        return false;
    }
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    auto bad = [&](const std::string& what) {
        error = path + ": " + what;
        return false;
    };
    if (bytes.size() < 12 || std::string(bytes.begin(), bytes.begin() + 4) != "RIFF" ||
        std::string(bytes.begin() + 8, bytes.begin() + 12) != "WAVE")
        return bad("not a RIFF WAVE file");

    int channels = 0, rate = 0;
    bool haveFormat = false;
    // Each chunk is a 4-character id, a little-endian 32-bit size and its body; the loop runs only
    // while the 8 header bytes are present.
    for (size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id(bytes.begin() + static_cast<long>(at),
                             bytes.begin() + static_cast<long>(at) + 4);
        const uint32_t size = le32(&bytes[at + 4]);
        const unsigned char* body = &bytes[at + 8];
        // Compared against the bytes left rather than computing at + 8 + size, which could wrap
        // for a size near 2^32.
        if (size > bytes.size() - at - 8) return bad("truncated (chunk \"" + id + "\" runs past the end)");
        if (id == "fmt ") {
            if (size < 16) return bad("format chunk too short");
            // Format code at offset 0 of the body, channels at 2, sample rate at 4, bits per
            // sample at 14.
            const uint16_t format = le16(body), bits = le16(body + 14);
            channels = le16(body + 2);
            rate = static_cast<int>(le32(body + 4));
            if (format != 1 || bits != 16) return bad("not 16-bit PCM");
            if (channels < 1 || channels > 2) return bad("not mono or stereo");
            if (rate <= 0) return bad("no sample rate");
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) return bad("sound data before its format");
            // Integer division drops a partial frame at the end of the chunk.
            const size_t frames = size / (2u * static_cast<unsigned>(channels));
            clip.rate = rate;
            clip.samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += static_cast<int16_t>(le16(body + (f * channels + c) * 2)) / 32768.0f;
                clip.samples[f] = sum / static_cast<float>(channels);
            }
            return true;
        }
        // Chunks are padded to an even length, so an odd size skips one more byte; unknown chunks
        // are skipped the same way.
        at += 8 + size + (size & 1);
    }
    return bad(haveFormat ? "no sound data" : "no format chunk");
}

bool writeWav(const std::string& path, const SoundClip& clip, std::string& error) {
    std::string out = "RIFF";
    const uint32_t dataSize = static_cast<uint32_t>(clip.samples.size() * 2);
    // The RIFF size counts everything after its own 8 bytes: "WAVE", the 24-byte format chunk and
    // the 8-byte data header make 36, plus the data.
    put32(out, 36 + dataSize);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, static_cast<uint32_t>(clip.rate));
    // Byte rate, then block align, both for one channel of two bytes.
    put32(out, static_cast<uint32_t>(clip.rate) * 2);
    put16(out, 2);
    put16(out, 16);
    out += "data";
    put32(out, dataSize);
    for (float s : clip.samples) {
        const float clipped = std::clamp(s, -1.0f, 1.0f);
        // Example: 0.5 becomes lround(16383.5) = 16384; values outside -1..1 are clamped first.
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clipped * 32767.0f))));
    }

    AtomicFile file(path, AtomicFile::Mode::binary);
    // If no file is open nothing is written, and commit's answer alone decides what is returned.
    if (file.file()) std::fwrite(out.data(), 1, out.size(), file.file());
    std::string reason;
    if (file.commit(reason)) return true;
    error = path + ": cannot write the sound (" + reason + ")";
    return false;
}
