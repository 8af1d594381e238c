// Each row of the forwarding table states Chipmunk's own signature: with its
// records taken by value, it must be exactly the type of the Chipmunk
// function in Debian's headers. A row that drifts fails to compile here.
#include "quillon.h"

#include "chipmunk_internals.h"
#include "table_macros.h"

#include <gtest/gtest.h>

#include <type_traits>

#define QW_TYPE(item) QW_TYPE_##item
#define QW_TYPE_QW_VAL(type, name) type
#define QW_TYPE_QW_REC(type, name) type
#define QW_TYPE_QW_NONE
#define QW_CHIPMUNK_RESULT_VOID void
#define QW_CHIPMUNK_RESULT_VALUE(type) type
#define QW_CHIPMUNK_RESULT_RECORD(type) type

#define QW_FORWARD(convention, result, name, parameters)                                 \
    static_assert(std::is_same_v<decltype(&cp##name),                                    \
                                 QW_CHIPMUNK_RESULT_##result (*)(                       \
                                     QW_MAP_LIST(QW_TYPE, parameters))>,                 \
                  "row " #name " differs from Chipmunk's signature");
#include "quillon_forwarding.h"
#undef QW_FORWARD

namespace {

#define QW_FORWARD(convention, result, name, parameters) +1
constexpr int tableRows = 0
#include "quillon_forwarding.h"
    ;
#undef QW_FORWARD

TEST(ForwardingTable, HasOneRowPerChipmunkFunction)
{
    EXPECT_EQ(tableRows, 467 + 14);  // the 467, then marching squares and polylines
}

}  // namespace
