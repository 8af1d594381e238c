/*
 * Turns the space behind the global `space` into text, and hashes or stores text like it.
 * DescribeState walks the bodies once and gathers their lines and their number together, so the
 * number can stand ahead of the lines in the result. The other functions take finished text and
 * look at no body again.
 */
#include "demo/replay/state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "demo/globals.h"
#include "platform/whole_file.h"

namespace replay {
namespace {

struct BodyLines {
    std::string text;
    int32_t count = 0;
};

// %a writes every bit of a double, so strtod reads the very value back.
void DescribeBody(cpBody* body, void* data) {
    auto* lines = static_cast<BodyLines*>(data);
    cpVect position, velocity;
    cpwBodyGetPosition(&position, body);
    cpwBodyGetVelocity(&velocity, body);
    // Six doubles of up to 24 characters, their separators, the newline and the terminator come to
    // 151 bytes.
    char line[256];
    std::snprintf(line, sizeof line, "%a %a %a %a %a %a\n", position.x, position.y,
                  cpwBodyGetAngle(body), velocity.x, velocity.y, cpwBodyGetAngularVelocity(body));
    lines->text += line;
    ++lines->count;
}

}  // namespace

std::string DescribeState(int32_t frames) {
    BodyLines bodies;
    cpwSpaceEachBody(space, DescribeBody, &bodies);
    std::string text = std::string(kStateMagic) + "\n";
    text += "frames " + std::to_string(frames) + "\n";
    // Index() counts from 0 and the text from 1, so index 0 is written as scene 1.
    text += "scene " + std::to_string(sceneList.Index() + 1) + " " + CurrentScene()->name + "\n";
    text += "bodies " + std::to_string(bodies.count) + "\n";
    return text + bodies.text;
}

uint64_t Fingerprint(const std::string& state) {
    uint64_t hash = 0xcbf29ce484222325u;
    // XOR before multiply is the FNV-1a order. The product wraps modulo 2^64, and unsigned char
    // keeps a byte above 127 from being sign-extended into the hash.
    for (unsigned char c : state) hash = (hash ^ c) * 0x100000001b3u;
    return hash;
}

std::string FingerprintLine(int32_t frames, const std::string& state) {
    char line[48];
    std::snprintf(line, sizeof line, "%d 0x%016llx\n", static_cast<int>(frames),
                  static_cast<unsigned long long>(Fingerprint(state)));
    return line;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    if (platform::WriteWholeFile(path, text.data(), text.size())) return true;
    error = path + ": " + std::strerror(errno);
    return false;
}

}  // namespace replay
