#include "ChainList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A node that writes its name into a log when it is destroyed, so tests see which destructors ran and
// in which order.
class Named : public ll_CSun {
public:
    Named(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    ~Named() override { log_.push_back(name_); }
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

// A list with a destruction log and helpers that read the list through its public links, as callers do.
class ChainListTest : public ::testing::Test {
protected:
    Named* add(const std::string& name) {
        auto* node = new Named(name, deleted);
        list.ll_vLastAddList(node);
        return node;
    }

    std::vector<std::string> forward() const {
        std::vector<std::string> names;
        for (ll_CSun* n = list.ll_opFirst; n != nullptr; n = n->ll_opNext)
            names.push_back(static_cast<Named*>(n)->name());
        return names;
    }

    std::vector<std::string> backward() const {
        std::vector<std::string> names;
        for (ll_CSun* n = list.ll_opLast; n != nullptr; n = n->ll_opPrev)
            names.insert(names.begin(), static_cast<Named*>(n)->name());
        return names;
    }

    // The invariants every operation keeps: first null exactly when last null, no link beyond the ends,
    // and the backward walk the mirror of the forward walk.
    void expectConsistent() const {
        EXPECT_EQ(list.ll_opFirst == nullptr, list.ll_opLast == nullptr);
        if (list.ll_opFirst != nullptr) {
            EXPECT_EQ(list.ll_opFirst->ll_opPrev, nullptr);
            EXPECT_EQ(list.ll_opLast->ll_opNext, nullptr);
        }
        EXPECT_EQ(forward(), backward());
    }

    std::vector<std::string> deleted; // declared before the list: the list dies first
    ll_CMother list;
};

TEST_F(ChainListTest, NewListIsEmpty) {
    EXPECT_EQ(list.ll_opFirst, nullptr);
    EXPECT_EQ(list.ll_opLast, nullptr);
    ll_CSun node;
    EXPECT_EQ(node.ll_opNext, nullptr);
    EXPECT_EQ(node.ll_opPrev, nullptr);
}

TEST_F(ChainListTest, FirstAddOnEmptySetsBothEnds) {
    auto* node = new Named("a", deleted);
    list.ll_vFirstAddList(node);
    EXPECT_EQ(list.ll_opFirst, node);
    EXPECT_EQ(list.ll_opLast, node);
    expectConsistent();
}

TEST_F(ChainListTest, FirstAndLastAddKeepOrder) {
    add("b");
    list.ll_vFirstAddList(new Named("a", deleted));
    add("c");
    EXPECT_EQ(forward(), (std::vector<std::string>{"a", "b", "c"}));
    expectConsistent();
}

TEST_F(ChainListTest, DeletingOnlyNodeEmptiesList) {
    Named* only = add("only");
    list.ll_vDelList(only);
    EXPECT_EQ(list.ll_opFirst, nullptr);
    EXPECT_EQ(list.ll_opLast, nullptr);
    EXPECT_EQ(deleted, std::vector<std::string>{"only"});
}

// Each position of a three-node list: the right node goes, exactly once, and the neighbours are joined.
TEST_F(ChainListTest, DeleteEachPositionOfThree) {
    struct Case {
        int index;
        std::vector<std::string> remaining;
    };
    const Case cases[] = {{0, {"b", "c"}}, {1, {"a", "c"}}, {2, {"a", "b"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        std::vector<std::string> log; // before the list: the list dies first
        ll_CMother local;
        std::vector<Named*> nodes;
        for (const char* name : {"a", "b", "c"}) {
            nodes.push_back(new Named(name, log));
            local.ll_vLastAddList(nodes.back());
        }
        local.ll_vDelList(nodes[c.index]);
        std::vector<std::string> names;
        for (ll_CSun* n = local.ll_opFirst; n != nullptr; n = n->ll_opNext)
            names.push_back(static_cast<Named*>(n)->name());
        EXPECT_EQ(names, c.remaining);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], std::string(1, char('a' + c.index)));
        EXPECT_EQ(local.ll_opFirst->ll_opPrev, nullptr);
        EXPECT_EQ(local.ll_opLast->ll_opNext, nullptr);
        EXPECT_EQ(static_cast<Named*>(local.ll_opFirst)->name(), c.remaining.front());
        EXPECT_EQ(static_cast<Named*>(local.ll_opLast)->name(), c.remaining.back());
    }
}

TEST_F(ChainListTest, DeletingLastOfThreeMakesSecondLast) {
    add("a");
    Named* second = add("b");
    Named* third = add("c");
    list.ll_vDelList(third);
    EXPECT_EQ(list.ll_opLast, second);
    EXPECT_EQ(second->ll_opNext, nullptr);
    expectConsistent();
}

TEST_F(ChainListTest, DeletingNullDoesNothing) {
    add("a");
    list.ll_vDelList(nullptr);
    EXPECT_EQ(forward(), std::vector<std::string>{"a"});
    EXPECT_TRUE(deleted.empty());
}

TEST_F(ChainListTest, DeleteAllRunsEveryDestructorFirstToLast) {
    for (const char* name : {"a", "b", "c", "d"})
        add(name);
    list.ll_vDelListAll();
    EXPECT_EQ(deleted, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(list.ll_opFirst, nullptr);
    EXPECT_EQ(list.ll_opLast, nullptr);
    list.ll_vDelListAll(); // on an empty list: nothing
    EXPECT_EQ(deleted.size(), 4u);
}

TEST(ChainListDestruction, DestroyingListRunsDerivedDestructorsOnceFirstToLast) {
    std::vector<std::string> log;
    {
        ll_CMother list;
        list.ll_vLastAddList(new Named("b", log));
        list.ll_vLastAddList(new Named("c", log));
        list.ll_vFirstAddList(new Named("a", log));
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

// A list held through its base pointer: the head's destructor is virtual, so a derived head's own
// clean-up runs as well as the node deletion.
TEST(ChainListDestruction, DerivedHeadDestroyedThroughBase) {
    std::vector<std::string> log;
    struct Counted : ll_CMother {
        explicit Counted(std::vector<std::string>& l) : log(l) {}
        ~Counted() override { log.push_back("head"); }
        std::vector<std::string>& log;
    };
    ll_CMother* list = new Counted(log);
    list->ll_vLastAddList(new Named("a", log));
    delete list;
    EXPECT_EQ(log, (std::vector<std::string>{"head", "a"}));
}

TEST(ChainListNode, CopyIsUnlinkedAndAssignmentKeepsPlace) {
    std::vector<std::string> log;
    ll_CMother list;
    auto* a = new Named("a", log);
    auto* b = new Named("b", log);
    list.ll_vLastAddList(a);
    list.ll_vLastAddList(b);

    Named copy(*a);
    EXPECT_EQ(copy.ll_opNext, nullptr);
    EXPECT_EQ(copy.ll_opPrev, nullptr);

    static_cast<ll_CSun&>(*a) = static_cast<const ll_CSun&>(*b);
    EXPECT_EQ(a->ll_opNext, b);
    EXPECT_EQ(b->ll_opPrev, a);
}

} // namespace
