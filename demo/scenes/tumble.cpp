// "Tumble": a quadrilateral container on a slowly turning kinematic body tumbles 32 labelled
// boxes about the middle of the view.

#include "demo/demo_math.h"
#include "demo/globals.h"
#include "demo/scenes/scenes.h"
#include "demo/textured_bodies.h"
#include "platform/runtime/runtime.h"

using demo::Vect;

intptr_t InitTumble() {
    SetupSpace();
    tumbleBody = cpwSpaceAddBody(space, cpwBodyNewKinematic());
    cpwBodySetAngularVelocity(tumbleBody, 0.2);
    const cpVect centre = Vect(viewWidth / 2, viewHeight / 2);
    cpwBodySetPosition(tumbleBody, &centre);

    // The first corner is (-100, -100), not (-200, -200): the container is no square.
    const cpVect corners[] = {Vect(-100, -100), Vect(-200, 200), Vect(200, 200),
                              Vect(200, -200)};
    for (int k = 0; k < 4; ++k) demo::AddWall(tumbleBody, corners[k], corners[(k + 1) % 4]);

    for (int i = 0; i <= 3; ++i) {
        for (int j = 0; j <= 7; ++j) {
            const int32_t height = platform::Random(60, 20);
            const int32_t width = platform::Random(60, 30);
            NewLabelledBox(i * 60 + viewWidth / 2 - 30, j * 30 + viewHeight / 2 - 15, width,
                           height);
        }
    }
    return 0;
}
