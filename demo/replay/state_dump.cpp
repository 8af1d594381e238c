/*
 * Describes the simulation as text and writes text to files. The description walks the global
 * space, so a scene must be loaded when it is asked for.
 */
#include "demo/replay/state_dump.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "demo/globals.h"

namespace replay {
namespace {

// Gathers lines and count in a single walk, because the count is printed above the lines.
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
    char line[256];
    // A double takes at most 24 characters in this form, so six with their separators fit well
    // within 256.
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
    // The index counts from 0 and the printed number from 1, as in the record's header.
    text += "scene " + std::to_string(sceneList.Index() + 1) + " " + CurrentScene()->name + "\n";
    text += "bodies " + std::to_string(bodies.count) + "\n";
    return text + bodies.text;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // errno is saved before fclose, which may overwrite it.
    const int writeError = written ? 0 : errno;
    // Buffered bytes may reach the disk only here, so a full fwrite alone does not prove success.
    const int closeError = std::fclose(file) == 0 ? 0 : errno;
    if (written && closeError == 0) return true;
    error = path + ": " + std::strerror(writeError != 0 ? writeError : closeError);
    return false;
}

}  // namespace replay
