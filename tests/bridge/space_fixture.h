// A fresh space for each test, emptied and freed afterwards.
#pragma once

#include "quillon.h"

#include <gtest/gtest.h>

#include <vector>

// Gives each test its own space and takes it down in a fixed order: the contents are removed, the
// space is freed, and the kept records are released last, because cpwRemoveAll leaves them to the
// host.
class SpaceTest : public testing::Test {
protected:
    void SetUp() override { space = cpwSpaceNew(); }
    void TearDown() override
    {
        cpwRemoveAll(space);
        cpwSpaceFree(space);
        for (PhysicsObject *object : objects) {
            cpwFree(object);
        }
    }

    // Records made through this are released at the end of the test.
    PhysicsObject *Keep(PhysicsObject *object)
    {
        // A record must be kept only once, since TearDown frees every entry.
        objects.push_back(object);
        return object;
    }

    template <typename Item>
    static void Collect(Item *item, void *items)
    {
        // The void pointer must be a vector of exactly this item type; the helpers below pass a
        // matching one.
        static_cast<std::vector<Item *> *>(items)->push_back(item);
    }
    std::vector<cpShape *> Shapes()
    {
        std::vector<cpShape *> items;
        cpSpaceEachShape(space, Collect<cpShape>, &items);
        return items;
    }
    std::vector<cpBody *> Bodies()
    {
        // The space's own static body is not listed, so a space with only static objects gives an
        // empty vector.
        std::vector<cpBody *> items;
        cpSpaceEachBody(space, Collect<cpBody>, &items);
        return items;
    }
    std::vector<cpConstraint *> Constraints()
    {
        std::vector<cpConstraint *> items;
        cpSpaceEachConstraint(space, Collect<cpConstraint>, &items);
        return items;
    }

    cpSpace *space = nullptr;
    std::vector<PhysicsObject *> objects;
};
