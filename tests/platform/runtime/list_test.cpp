/*
 * Checks RuntimeList, a list that carries its own current element, which adding, stepping,
 * selecting and deleting all work from. Most behaviour is covered by a table: each case is a
 * script of steps that Apply runs on an empty list, after which order, size, current index and
 * last result are compared. The separate tests below cover what a script cannot show, such as the
 * addresses of reused nodes, iteration and Find.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/list.h"

namespace platform {
namespace {

struct Record {
    int value;
    std::string label;
};

enum class Op { Add, First, Next, Last, Reset, Select, Delete, Clear };

struct Step {
    Op op;
    int arg = 0;  // the value to add, or the index to select
};

struct ListCase {
    const char* name;
    std::vector<Step> steps;
    std::vector<int> order;          // values front to back afterwards
    // -1 when no record is current.
    int currentIndex;                // Index() afterwards
    std::optional<int> lastResult;   // value the last step returned; nullopt for null
};

// Applies the steps; answers the value of the record the last step returned, if any.
std::optional<int> Apply(RuntimeList<Record>& list, const std::vector<Step>& steps) {
    std::optional<int> result;
    for (const Step& s : steps) {
        // Reset, Delete and Clear return no record, so r stays null and a case that ends in one of
        // them expects nullopt.
        Record* r = nullptr;
        switch (s.op) {
            case Op::Add: r = &list.Add(); r->value = s.arg; break;
            case Op::First: r = list.First(); break;
            case Op::Next: r = list.Next(); break;
            case Op::Last: r = list.Last(); break;
            case Op::Reset: list.Reset(); break;
            case Op::Select: r = list.Select(s.arg); break;
            case Op::Delete: list.DeleteCurrent(); break;
            case Op::Clear: list.Clear(); break;
        }
        // The value is copied out at once, since a later step may delete the record r points to.
        result = r ? std::optional<int>(r->value) : std::nullopt;
    }
    return result;
}

// Walks with the list's iterators and not with First and Next, which would move the current
// element before the test has checked it.
std::vector<int> Values(const RuntimeList<Record>& list) {
    std::vector<int> out;
    for (const Record& r : list) out.push_back(r.value);
    return out;
}

constexpr Step Add(int v) { return {Op::Add, v}; }
constexpr Step Select(int i) { return {Op::Select, i}; }
constexpr Step First{Op::First}, Next{Op::Next}, Last{Op::Last}, Reset{Op::Reset},
    Delete{Op::Delete}, Clear{Op::Clear};

// Add inserts after the current record, or at the front if there is none, and makes the new record
// current. With 1, 2, 3 and First, the current record is 1, so Add(4) gives 1, 4, 2, 3 and index
// 1. Delete moves back to the predecessor: from 1, 2, 3 with 3 current, two deletes leave 1 at
// index 0. Deleting the front record leaves no current, so in 1, 2 with First and Delete, a
// following Add(3) gives 3, 2.
const ListCase kCases[] = {
    {"AddToEmptyList", {Add(1)}, {1}, 0, 1},
    {"AddWithNoCurrentGoesToFront", {Add(1), Add(2), Reset, Add(3)}, {3, 1, 2}, 0, 3},
    {"AddAfterCurrentAtEnd", {Add(1), Add(2), Add(3)}, {1, 2, 3}, 2, 3},
    {"AddAfterCurrentInMiddle", {Add(1), Add(2), Add(3), First, Add(4)}, {1, 4, 2, 3}, 1, 4},
    {"FirstOnEmptyIsNull", {First}, {}, -1, std::nullopt},
    {"FirstMakesFrontCurrent", {Add(1), Add(2), First}, {1, 2}, 0, 1},
    {"NextMovesToSuccessor", {Add(1), Add(2), First, Next}, {1, 2}, 1, 2},
    {"NextAtEndIsNullAndKeepsCurrent", {Add(1), Add(2), First, Next, Next}, {1, 2}, 1, std::nullopt},
    {"NextWithNoCurrentGoesToFirst", {Add(1), Add(2), Reset, Next}, {1, 2}, 0, 1},
    {"NextOnEmptyIsNull", {Next}, {}, -1, std::nullopt},
    {"ResetLeavesNoCurrent", {Add(1), Reset}, {1}, -1, std::nullopt},
    {"LastMakesBackCurrent", {Add(1), Add(2), Add(3), First, Last}, {1, 2, 3}, 2, 3},
    {"LastOnEmptyIsNull", {Last}, {}, -1, std::nullopt},
    {"SelectByIndex", {Add(1), Add(2), Add(3), Select(1)}, {1, 2, 3}, 1, 2},
    {"SelectPastEndLeavesNoCurrent", {Add(1), Add(2), Select(2)}, {1, 2}, -1, std::nullopt},
    {"SelectNegativeLeavesNoCurrent", {Add(1), Select(-1)}, {1}, -1, std::nullopt},
    {"DeleteInMiddleMakesPredecessorCurrent", {Add(1), Add(2), Add(3), Select(1), Delete}, {1, 3}, 0, std::nullopt},
    {"DeleteAtEndMakesPredecessorCurrent", {Add(1), Add(2), Add(3), Delete}, {1, 2}, 1, std::nullopt},
    {"DeleteFirstLeavesNoCurrent", {Add(1), Add(2), First, Delete}, {2}, -1, std::nullopt},
    {"AddAfterDeletingFirstGoesToFront", {Add(1), Add(2), First, Delete, Add(3)}, {3, 2}, 0, 3},
    {"DeleteOnlyElementEmptiesList", {Add(1), Delete}, {}, -1, std::nullopt},
    {"DeleteWithNoCurrentDoesNothing", {Add(1), Add(2), Reset, Delete}, {1, 2}, -1, std::nullopt},
    {"RepeatedDeleteWalksBackwards", {Add(1), Add(2), Add(3), Delete, Delete}, {1}, 0, std::nullopt},
    {"ClearEmptiesList", {Add(1), Add(2), Clear}, {}, -1, std::nullopt},
    {"AddAfterClearStartsAtFront", {Add(1), Add(2), Clear, Add(3), Add(4)}, {3, 4}, 1, 4},
};

class ListCurrentElement : public testing::TestWithParam<ListCase> {};

TEST_P(ListCurrentElement, OrderCurrentAndResult) {
    const ListCase& c = GetParam();
    RuntimeList<Record> list;
    std::optional<int> result = Apply(list, c.steps);
    EXPECT_EQ(Values(list), c.order);
    EXPECT_EQ(list.Size(), c.order.size());
    EXPECT_EQ(list.Empty(), c.order.empty());
    EXPECT_EQ(list.Index(), c.currentIndex);
    EXPECT_EQ(result, c.lastResult);
    // Index and Current have to agree: an index of -1 goes with a null Current, and any other
    // index names the record Current points to.
    if (c.currentIndex >= 0) {
        ASSERT_NE(list.Current(), nullptr);
        EXPECT_EQ(list.Current()->value, c.order[c.currentIndex]);
    } else {
        EXPECT_EQ(list.Current(), nullptr);
    }
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, ListCurrentElement, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ListCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(RuntimeList, RecordsAreZeroedWhenAddedAndNodesReused) {
    RuntimeList<Record> list;
    Record& first = list.Add();
    first.value = 7;
    first.label = "seven";
    const Record* address = &first;
    list.DeleteCurrent();

    // The same node is handed out again, so without clearing it would still hold 7 and "seven".
    Record& again = list.Add();
    EXPECT_EQ(&again, address);  // the freed node came back
    EXPECT_EQ(again.value, 0);
    EXPECT_TRUE(again.label.empty());

    again.value = 9;
    again.label = "nine";
    // Clear gives nodes back by another route than DeleteCurrent, so the zeroing is checked for it
    // as well.
    list.Clear();
    Record& afterClear = list.Add();
    EXPECT_EQ(afterClear.value, 0);
    EXPECT_TRUE(afterClear.label.empty());
}

// A queue refilled every frame must keep its order across the blocks its nodes come in, and
// take back the same nodes in the same order.
TEST(RuntimeList, RefillingAcrossBlocksTakesTheSameNodesInOrder) {
    RuntimeList<Record> list;
    constexpr int kItems = 1000;  // several blocks
    std::vector<const Record*> first;
    // Each Add makes its record current, so the next one lands behind it and the values run 0, 1,
    // 2 and so on.
    for (int i = 0; i < kItems; ++i) {
        Record& r = list.Add();
        r.value = i;
        first.push_back(&r);
    }
    int expected = 0;
    for (const Record& r : list) EXPECT_EQ(r.value, expected++);
    EXPECT_EQ(expected, kItems);

    list.Clear();
    for (int i = 0; i < kItems; ++i) {
        const Record* again = &list.Add();
        // Stops at the first mismatch, as one node out of order would probably shift the rest too.
        ASSERT_EQ(again, first[i]) << i;
    }
}

TEST(RuntimeList, IterationLeavesCurrentAlone) {
    RuntimeList<Record> list;
    Apply(list, {Add(1), Add(2), Add(3), Select(1)});
    int sum = 0;
    for (const Record& r : list) sum += r.value;
    EXPECT_EQ(sum, 6);
    // Still the index set by Select(1); a loop that moved the current element would change it.
    EXPECT_EQ(list.Index(), 1);
}

// Find answers as a walk from the first element would: the match current, or with no match
// null and the last element current. Only a listed record of this very list matches.
TEST(RuntimeList, FindMatchesOnlyItsOwnListedRecords) {
    RuntimeList<Record> list, other;
    EXPECT_EQ(list.Find(nullptr), nullptr);
    EXPECT_EQ(list.Index(), -1);  // empty: nothing to leave current

    Apply(list, {Add(1), Add(2), Add(3), Add(4)});
    Record* second = list.Select(1);
    // Selecting index 3 makes 4 current, and deleting it leaves 1, 2, 3 with 3 current. The
    // pointer `fourth` then refers to a node that is no longer listed.
    Record* fourth = list.Select(3);
    list.DeleteCurrent();  // its node goes back to the free list
    Record& foreign = other.Add();
    // An address within a listed record but not at its start, which a mere check that the pointer
    // lies inside the list's storage would accept.
    const auto* inside =
        reinterpret_cast<const Record*>(reinterpret_cast<const char*>(second) + sizeof(int));

    // Clears the current element left by the delete, so index 1 below can only come from Find.
    list.Reset();
    EXPECT_EQ(list.Find(second), second);
    EXPECT_EQ(list.Index(), 1);
    const Record* const strangers[] = {nullptr, fourth, &foreign, inside};
    for (const Record* stranger : strangers) {
        // Starts from the front, so ending at index 2 shows that Find moved the current element.
        list.Select(0);
        EXPECT_EQ(list.Find(stranger), nullptr);
        EXPECT_EQ(list.Index(), 2);  // the last of the three left
    }
}

}  // namespace
}  // namespace platform
