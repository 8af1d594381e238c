#include "tools/monkey.h"

#include <algorithm>
#include <random>
#include <set>
#include <vector>

#include "demo/camera/camera.h"
#include "demo/demo_loop.h"
#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/sandbox/sandbox.h"
#include "platform/headless.h"
#include "platform/input/keycodes.h"

namespace tour {

namespace {

// The demo's own keys, Page Up and Page Down, so that it roams the whole scene list, and the
// current scene's own keys.
constexpr int32_t kDemoKeys[] = {demo::kKeyD,     demo::kKeyF12,   demo::kKeyLeft,
                                 demo::kKeyRight, demo::kKeySpace, platform::DIK_PRIOR,
                                 platform::DIK_NEXT, platform::DIK_Q, platform::DIK_W,
                                 platform::DIK_E};
// The tool and the settings panel's keys, pressed often enough that every tool and row is
// used in every long run.
constexpr int32_t kWorkbenchKeys[] = {platform::DIK_T,     platform::DIK_G,
                                      platform::DIK_UP,    platform::DIK_DOWN,
                                      platform::DIK_MINUS, platform::DIK_EQUALS,
                                      platform::DIK_BACK,  platform::DIK_U,
                                      platform::DIK_C};
constexpr int32_t kOutside = -1;
constexpr int32_t kLeftButton = 0, kRightButton = 1, kMiddleButton = 2;

// Chances per frame, and the longest spans.
constexpr double kKeyChance = 0.08;
constexpr double kDemoKeyShare = 0.6;     // of the keys pressed, the demo's own
constexpr double kWorkbenchKeyShare = 0.5;  // of the others, the workbench's
constexpr int32_t kLongestKeyHold = 40;
constexpr double kJumpChance = 0.05;      // the cursor jumps anywhere in the window
constexpr double kLeaveChance = 0.02;     // the cursor leaves the window
constexpr double kReturnChance = 0.1;     // an outside cursor comes back
constexpr int32_t kWander = 6;            // pixels a frame, each way
constexpr double kPressChance = 0.03;
constexpr double kAimChance = 0.6;        // a press aims at a body
constexpr int32_t kLongestDrag = 120;
constexpr double kSwitchWhileDraggingChance = 0.02;
constexpr double kRightPressChance = 0.02;
constexpr int32_t kLongestRightHold = 60;  // a held spawning tool spawns every 10 frames
constexpr double kWheelChance = 0.02;
constexpr int32_t kMostNotches = 4;        // either way, in one turn
constexpr double kMiddlePressChance = 0.01;
constexpr int32_t kLongestMiddleHold = 40;
// While the panels show, a left press goes to them this often: somewhere in the two columns
// at the window's sides where they start.
constexpr double kPanelPressChance = 0.5;
constexpr int32_t kPanelColumn = 232;

void NoteAnyConstraint(cpBody*, cpConstraint*, void* any) { *static_cast<bool*>(any) = true; }

// The grab joint is the mouse body's only constraint.
bool MouseHoldsABody() {
    bool any = false;
    cpwBodyEachConstraint(mouseBody, NoteAnyConstraint, &any);
    return any;
}

void CollectDynamicBody(cpBody* body, void* bodies) {
    if (cpwBodyGetType(body) == CP_BODY_TYPE_DYNAMIC)
        static_cast<std::vector<cpBody*>*>(bodies)->push_back(body);
}

class Monkey {
public:
    Monkey(platform::HeadlessBackend& input, uint32_t seed) : input_(input), random_(seed) {}

    MonkeyReport Run(int32_t frames) {
        std::set<int32_t> visited = {sceneList.Index()};
        for (frame_ = 0; frame_ < frames; ++frame_) {
            ReleaseExpiredKeys();
            PressAKey();
            MoveCursor();
            UseButton();
            UseRightButton();
            TurnWheel();
            UseMiddleButton();
            const Scene* before = CurrentScene();
            const bool dragging = MouseHoldsABody();
            demo::RunFrame();
            ++report_.frames;
            if (CurrentScene() != before) {
                visited.insert(sceneList.Index());
                ++report_.sceneSwitches;
                if (dragging) ++report_.switchesWhileDragging;
            }
            if (pressedAt_ == frame_ && MouseHoldsABody()) ++report_.drags;
            if (outside_) ++report_.framesOutside;
        }
        input_.QueueEvent(platform::kEventCloseRequested);
        while (demo::RunFrame()) ++report_.frames;
        ++report_.frames;
        report_.scenesVisited = static_cast<int32_t>(visited.size());
        return report_;
    }

private:
    struct HeldKey {
        int32_t code;
        int32_t until;  // the first frame it is up again
    };

    bool Chance(double p) { return std::bernoulli_distribution(p)(random_); }
    int32_t Between(int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random_);
    }

    void Hold(int32_t code, int32_t span) {
        auto held = std::find_if(keys_.begin(), keys_.end(),
                                 [code](const HeldKey& k) { return k.code == code; });
        if (held == keys_.end()) {
            keys_.push_back({code, frame_ + span});
            input_.SetKey(code, true);
            ++report_.keyPresses;
        } else {
            held->until = std::max(held->until, frame_ + span);
        }
    }

    void ReleaseExpiredKeys() {
        std::erase_if(keys_, [this](const HeldKey& k) {
            if (k.until > frame_) return false;
            input_.SetKey(k.code, false);
            return true;
        });
    }

    void PressAKey() {
        if (!Chance(kKeyChance)) return;
        int32_t code = 0;
        if (Chance(kDemoKeyShare)) {
            code = kDemoKeys[Between(0, std::size(kDemoKeys) - 1)];
        } else if (Chance(kWorkbenchKeyShare)) {
            code = kWorkbenchKeys[Between(0, std::size(kWorkbenchKeys) - 1)];
            ++report_.workbenchKeyPresses;
        } else {
            code = Between(0, 255);
        }
        Hold(code, Between(1, kLongestKeyHold));
    }

    int32_t Size() const { return demo::RoundToInt(viewWidth); }

    void PlaceCursor(int32_t x, int32_t y) {
        x_ = std::clamp(x, 0, Size() - 1);
        y_ = std::clamp(y, 0, Size() - 1);
        outside_ = false;
        input_.SetCursor(x_, y_);
    }

    void MoveCursor() {
        if (outside_) {
            if (Chance(kReturnChance)) PlaceCursor(Between(0, Size() - 1), Between(0, Size() - 1));
            return;
        }
        if (Chance(kLeaveChance)) {
            // Off one side, or off a corner.
            const int32_t side = Between(0, 2);
            outside_ = true;
            input_.SetCursor(side == 1 ? x_ : kOutside, side == 0 ? y_ : kOutside);
        } else if (Chance(kJumpChance)) {
            PlaceCursor(Between(0, Size() - 1), Between(0, Size() - 1));
        } else {
            PlaceCursor(x_ + Between(-kWander, kWander), y_ + Between(-kWander, kWander));
        }
    }

    // A press on a random body of the scene, or anywhere.
    void Aim() {
        std::vector<cpBody*> bodies;
        cpwSpaceEachBody(space, CollectDynamicBody, &bodies);
        if (bodies.empty() || !Chance(kAimChance)) return;
        cpVect position;
        cpwBodyGetPosition(&position, bodies[Between(0, bodies.size() - 1)]);
        const cpVect at = camera::ToWindow(position);
        PlaceCursor(demo::RoundToInt(at.x), demo::RoundToInt(at.y));
    }

    // A press on the panels: a random place in the columns they start in.
    void AimAtPanels() {
        const int32_t x = Between(0, kPanelColumn - 1);
        PlaceCursor(Chance(0.5) ? x : Size() - 1 - x, Between(44, Size() - 1));
        ++report_.panelPresses;
    }

    void TurnWheel() {
        if (!Chance(kWheelChance)) return;
        const int32_t notches = Between(1, kMostNotches);
        input_.TurnWheel((Chance(0.5) ? notches : -notches) * camera::kNotch);
        ++report_.wheelTurns;
    }

    void UseMiddleButton() {
        if (middleUntil_ < 0) {
            if (!Chance(kMiddlePressChance)) return;
            input_.SetMouseButton(kMiddleButton, true);
            middleUntil_ = frame_ + Between(1, kLongestMiddleHold);
            ++report_.middlePresses;
        } else if (frame_ >= middleUntil_) {
            input_.SetMouseButton(kMiddleButton, false);
            middleUntil_ = -1;
        }
    }

    void UseButton() {
        if (buttonUntil_ < 0) {
            if (!Chance(kPressChance)) return;
            if (sandbox::UiShown() && Chance(kPanelPressChance)) AimAtPanels();
            else Aim();
            input_.SetMouseButton(kLeftButton, true);
            // The button is read at the end of the frame; the grab comes in the next one.
            pressedAt_ = frame_ + 1;
            buttonUntil_ = frame_ + Between(1, kLongestDrag);
            return;
        }
        if (frame_ >= buttonUntil_) {
            input_.SetMouseButton(kLeftButton, false);
            buttonUntil_ = -1;
        } else if (Chance(kSwitchWhileDraggingChance)) {
            Hold(demo::kKeyF12, Between(1, 4));
        }
    }

    // Pressed on a body or anywhere, held for a random span, whatever the left button does.
    void UseRightButton() {
        if (rightUntil_ < 0) {
            if (!Chance(kRightPressChance)) return;
            Aim();
            input_.SetMouseButton(kRightButton, true);
            rightUntil_ = frame_ + Between(1, kLongestRightHold);
            ++report_.rightPresses;
        } else if (frame_ >= rightUntil_) {
            input_.SetMouseButton(kRightButton, false);
            rightUntil_ = -1;
        }
    }

    platform::HeadlessBackend& input_;
    std::mt19937 random_;
    MonkeyReport report_;
    std::vector<HeldKey> keys_;
    int32_t frame_ = 0;
    int32_t x_ = 0, y_ = 0;
    bool outside_ = false;
    int32_t buttonUntil_ = -1;  // the frame the button goes up; -1 while it is up
    int32_t pressedAt_ = -1;    // the frame whose grab a press starts
    int32_t rightUntil_ = -1;   // the frame the right button goes up; -1 while it is up
    int32_t middleUntil_ = -1;  // the frame the middle button goes up; -1 while it is up
};

}  // namespace

MonkeyReport RunMonkey(platform::HeadlessBackend& input, int32_t frames, uint64_t seed) {
    // The generator takes 32 bits: the upper half folded in leaves a 32-bit seed as it was.
    return Monkey(input, static_cast<uint32_t>(seed ^ (seed >> 32))).Run(frames);
}

}  // namespace tour
