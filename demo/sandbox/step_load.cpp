#include "demo/sandbox/step_load.h"

namespace sandbox {

namespace {

void CountContacts(cpBody*, cpArbiter* arbiter, void* load) {
    static_cast<StepLoad*>(load)->rows += cpwArbiterGetCount(arbiter);
}

// Once each: from its first body, or from its second where the first is static.
void CountConstraint(cpBody* body, cpConstraint* constraint, void* load) {
    cpBody* first = cpwConstraintGetBodyA(constraint);
    if (first == body || cpwBodyGetType(first) != CP_BODY_TYPE_DYNAMIC)
        ++static_cast<StepLoad*>(load)->rows;
}

// A sleeping body's contacts and constraints are not solved.
void CountBody(cpBody* body, void* load) {
    ++static_cast<StepLoad*>(load)->bodies;
    if (cpwBodyIsSleeping(body)) return;
    cpwBodyEachArbiter(body, CountContacts, load);
    cpwBodyEachConstraint(body, CountConstraint, load);
}

}  // namespace

StepLoad MeasureStepLoad(cpSpace* space, int32_t subSteps) {
    StepLoad load;
    load.passes = static_cast<int64_t>(cpwSpaceGetIterations(space)) * subSteps;
    cpwSpaceEachBody(space, CountBody, &load);
    return load;
}

}  // namespace sandbox
