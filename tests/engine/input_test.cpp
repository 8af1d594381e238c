// Keyboard and mouse queries.

#include "fixture.h"
#include "platform/input/dinput.h"

using namespace platform;

namespace {

using InputTest = OpenEngineTest;

TEST_F(InputTest, MouseButtonsBeforeTheFirstFlip) {
    // No flip has read the mouse yet, so each button counts as up.
    EXPECT_EQ(MouseButtonUp(0), 1);
    EXPECT_EQ(MouseButtonDown(0), 0);
}

TEST_F(InputTest, MouseButtonShowsAfterFlipHasReadIt) {
    // The button queries answer from the state the last flip read, so the press stays unseen until
    // the next one.
    headless->SetMouseButton(0, true);
    EXPECT_EQ(MouseButtonDown(0), 0);
    Flip();
    EXPECT_EQ(MouseButtonDown(0), 1);
    EXPECT_EQ(MouseButtonUp(0), 0);
    EXPECT_EQ(MouseButtonDown(1), 0);
    EXPECT_EQ(MouseButtonUp(1), 1);
    headless->SetMouseButton(0, false);
    Flip();
    EXPECT_EQ(MouseButtonDown(0), 0);
    EXPECT_EQ(MouseButtonUp(0), 1);
}

TEST_F(InputTest, KeyDownForOneKeyAndForAnyKey) {
    // The argument -1 asks for any key. Unlike the mouse, the keyboard is read at the call,
    // without a flip.
    EXPECT_EQ(KeyDown(-1), 0);
    headless->SetKey(DIK_SPACE, true);
    EXPECT_EQ(KeyDown(DIK_SPACE), 1);
    EXPECT_EQ(KeyDown(DIK_D), 0);
    EXPECT_EQ(KeyDown(-1), 1);
    headless->SetKey(DIK_SPACE, false);
    // This key's code lies above 0x7F, so the any-key scan has to cover the upper half of the key
    // table too.
    headless->SetKey(DIK_RIGHT, true);
    EXPECT_EQ(KeyDown(-1), 1);
    headless->SetKey(DIK_RIGHT, false);
    EXPECT_EQ(KeyDown(-1), 0);
}

// F12 as the demo reads it: one KeyReleased call a frame.
TEST_F(InputTest, KeyReleasedReportsTheReleaseOnceInTheFirstFrameAfterIt) {
    struct Frame {
        bool down;
        int32_t released;
    };
    // A release is reported in the first frame that finds the key up after one that found it down,
    // here at index 4 and again at index 7.
    const Frame frames[] = {
        {false, 0}, {true, 0}, {true, 0}, {true, 0}, {false, 1}, {false, 0}, {true, 0}, {false, 1},
    };
    int index = 0;
    for (const Frame& f : frames) {
        headless->SetKey(DIK_F12, f.down);
        EXPECT_EQ(KeyReleased(DIK_F12), f.released) << "frame " << index;
        ++index;
    }
}

TEST_F(InputTest, KeyPressedAndLetGoBetweenTwoCallsIsNeverReported) {
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
    headless->SetKey(DIK_F12, true);
    EXPECT_EQ(KeyDown(DIK_F12), 1);  // KeyDown does not count as seeing it for KeyReleased
    headless->SetKey(DIK_F12, false);
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
}

TEST_F(InputTest, KeysAreTrackedOneByOne) {
    headless->SetKey(DIK_F12, true);
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
    headless->SetKey(DIK_F12, false);
    headless->SetKey(DIK_D, true);
    // Asking about one key must not refresh the stored state of another, or the F12 release below
    // would be lost.
    EXPECT_EQ(KeyReleased(DIK_D), 0);
    EXPECT_EQ(KeyReleased(DIK_F12), 1);
    headless->SetKey(DIK_D, false);
    EXPECT_EQ(KeyReleased(DIK_D), 1);
}

// The key events' presses as the sandbox reads them: each key asked in a frame is asked of the
// same presses, those since the previous frame's first question.
TEST_F(InputTest, KeyHitAnswersAFramesPressesToEveryQuestionInIt) {
    EXPECT_EQ(KeyHit(-1), 0);
    headless->PressKey(DIK_P);  // after this frame's first question: the next frame's
    EXPECT_EQ(KeyHit(DIK_P), 0);
    Flip();
    headless->PressKey(DIK_O);  // still before that frame's first question
    EXPECT_EQ(KeyHit(DIK_P), 1);
    EXPECT_EQ(KeyHit(DIK_P), 1);
    EXPECT_EQ(KeyHit(DIK_O), 1);
    EXPECT_EQ(KeyHit(-1), 1);
    EXPECT_EQ(KeyDown(DIK_P), 0);  // pressed and up again
    EXPECT_EQ(KeyHit(DIK_D), 0);
    Flip();
    EXPECT_EQ(KeyHit(DIK_P), 0);
    EXPECT_EQ(KeyHit(-1), 0);
    Flip();
    headless->PressKey(DIK_P);
    Faults().keyboard.getDeviceState = true;
    EXPECT_EQ(KeyHit(DIK_P), 0);
    Faults().keyboard.getDeviceState = false;
}

TEST_F(InputTest, FailedKeyboardReadAnswersZeroAndKeepsThePreviousState) {
    headless->SetKey(DIK_F12, true);
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
    headless->SetKey(DIK_F12, false);
    Faults().keyboard.getDeviceState = true;
    EXPECT_EQ(KeyReleased(DIK_F12), 0);
    EXPECT_EQ(KeyDown(-1), 0);
    // The high bit marks a key that is down. Because the failed read leaves it set, the release is
    // still reported by the next good read.
    EXPECT_EQ(engine.keyPrevState[DIK_F12], 0x80);
    Faults().keyboard.getDeviceState = false;
    EXPECT_EQ(KeyReleased(DIK_F12), 1);
}

TEST_F(InputTest, FailedMouseReadLeavesTheLastState) {
    headless->SetMouseButton(0, true);
    Flip();
    Faults().mouse.getDeviceState = true;
    // The release happens while reads fail, so the button still answers as down after the flip.
    headless->SetMouseButton(0, false);
    Flip();
    EXPECT_EQ(MouseButtonDown(0), 1);
}

// A run begun again in the open window: the button, the key and the press read before are
// forgotten, until the next reads see them again.
TEST_F(InputTest, ForgettingTheInputReadsEveryButtonAndKeyAsUpAsAfterOpening) {
    headless->SetMouseButton(0, true);
    headless->SetKey(DIK_F12, true);
    Flip();
    EXPECT_EQ(KeyReleased(DIK_F12), 0);  // seen down
    headless->PressKey(DIK_P);
    EXPECT_EQ(KeyHit(DIK_P), 1);
    ForgetInputState();
    headless->PressKey(DIK_O);
    EXPECT_EQ(KeyHit(DIK_P), 0);
    EXPECT_EQ(KeyHit(DIK_O), 1);  // the presses are read afresh
    EXPECT_EQ(MouseButtonDown(0), 0);
    EXPECT_EQ(MouseButtonUp(0), 1);
    headless->SetKey(DIK_F12, false);
    EXPECT_EQ(KeyReleased(DIK_F12), 0);  // never seen down since
    Flip();
    EXPECT_EQ(MouseButtonDown(0), 1);
}

}  // namespace
