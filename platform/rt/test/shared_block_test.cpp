#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "child_process.h"
#include "qv/rt/instance.h"
#include "qv/rt/semaphore.h"
#include "qv/rt/shared_block.h"
#include "qv/rt/shared_block_watch.h"

#include <chrono>
#include <thread>

using qv::rt::SharedBlock;
using qvtest::runChild;

namespace {

class SharedBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* n : {"share", "from_child", "again", "gone", "sep", "watched", "closed_after"})
            SharedBlock::remove(n);
        qv::rt::Semaphore::remove("closed_after");
    }
    void TearDown() override { SetUp(); }
};

TEST_F(SharedBlockTest, TwoProcessesSeeTheSameBytes) {
    auto block = SharedBlock::create("share", 256);
    ASSERT_TRUE(block);
    std::strcpy(block->as<char>(), "written by the parent");

    auto read = runChild({QVRT_HELPER, "read-block", "share"});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out, "written by the parent\n");

    // A write by another process shows in this process's mapping, without opening anew.
    auto poke = runChild({QVRT_HELPER, "poke-block", "share", "changed by the child"});
    EXPECT_EQ(poke.exitCode, 0);
    EXPECT_STREQ(block->as<char>(), "changed by the child");

    auto made = runChild({QVRT_HELPER, "write-block", "from_child", "made by the child"});
    EXPECT_EQ(made.exitCode, 0);
    auto opened = SharedBlock::open("from_child");
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->size(), 256u);
    EXPECT_STREQ(opened->as<char>(), "made by the child");
}

TEST_F(SharedBlockTest, CreateOfAnExistingBlockResizesAndZeroesIt) {
    auto first = SharedBlock::create("again", 64);
    ASSERT_TRUE(first);
    std::memset(first->data(), 0x5A, first->size());

    auto second = SharedBlock::create("again", 128);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 128u);
    for (std::size_t i = 0; i < second->size(); ++i)
        ASSERT_EQ(second->as<unsigned char>()[i], 0) << i;
    // The earlier mapping is the same memory: it sees the zeros too.
    for (std::size_t i = 0; i < first->size(); ++i)
        ASSERT_EQ(first->as<unsigned char>()[i], 0) << i;
    EXPECT_EQ(SharedBlock::open("again")->size(), 128u);
}

TEST_F(SharedBlockTest, CreateWithASmallerSizeKeepsThePeersMappingWhole) {
    // A peer still maps the block at its old, larger size; cutting the object down under it would make
    // its next access past the new end a bus error.
    auto first = SharedBlock::create("again", 3 * 4096);
    ASSERT_TRUE(first);
    std::memset(first->data(), 0x5A, first->size());

    auto second = SharedBlock::create("again", 64);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->size(), 64u);
    for (std::size_t i = 0; i < second->size(); ++i)
        ASSERT_EQ(second->as<unsigned char>()[i], 0) << i;

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        volatile unsigned char* end = first->as<unsigned char>() + first->size() - 1;
        *end = 1;
        _exit(*end == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the peer's mapping faulted";
    // The whole block was cleared, not only the part the new creator asked for (the child has since set
    // its last byte).
    auto opened = SharedBlock::open("again");
    ASSERT_TRUE(opened);
    for (std::size_t i = 0; i + 1 < opened->size(); ++i)
        ASSERT_EQ(opened->as<unsigned char>()[i], 0) << i;
}

// A process that stops on a signal closes the making of objects before it removes its names: no create of
// any thread makes an object after that, while the objects that are there still open.
TEST_F(SharedBlockTest, AfterTheMakingIsClosedNoObjectIsMadeAndTheOldOnesStillOpen) {
    auto before = SharedBlock::create("share", 64);
    ASSERT_TRUE(before);
    // The close is for good, so it is done in a child of its own.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        qv::rt::closeObjectCreation();
        int failures = 0;
        if (SharedBlock::create("closed_after", 64)) failures |= 1;
        if (SharedBlock::create("share", 64)) failures |= 2; // an existing block is not made anew either
        if (qv::rt::Semaphore::create("closed_after", 0, 1)) failures |= 4;
        if (!SharedBlock::open("share")) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "1 block made, 2 existing block made, 4 semaphore made, 8 open refused";
    EXPECT_FALSE(SharedBlock::open("closed_after"));
    EXPECT_FALSE(qv::rt::Semaphore::open("closed_after"));
    EXPECT_TRUE(SharedBlock::create("closed_after", 64)) << "the parent's making goes on";
}

TEST_F(SharedBlockTest, MissingBlockAndBadArgumentsFailCleanly) {
    EXPECT_FALSE(SharedBlock::open("never_made"));
    EXPECT_FALSE(SharedBlock::exists("never_made"));
    EXPECT_FALSE(SharedBlock::remove("never_made"));

    struct Case {
        const char* name;
        std::size_t size;
    } cases[] = {{"", 16}, {"a/b", 16}, {"zero", 0}, {"/leading", 16}};
    for (const Case& c : cases) {
        EXPECT_FALSE(SharedBlock::create(c.name, c.size)) << '"' << c.name << "\" " << c.size;
        EXPECT_FALSE(SharedBlock::exists(c.name)) << c.name;
    }
    EXPECT_FALSE(SharedBlock::create(std::string(300, 'x'), 16));

    auto r = runChild({QVRT_HELPER, "read-block", "never_made"});
    EXPECT_EQ(r.exitCode, 3);
}

// Names that could stand for another object: an instance holding the separator ('.'), or a name in the
// semaphores' own space (':'). Instance "a.x" with block "SMAP" would be instance "a" with block "x.SMAP",
// and a block "sem:LOCK" would wipe the semaphore "LOCK".
TEST_F(SharedBlockTest, NamesThatCouldMeanAnotherObjectAreRefused) {
    const std::string instance = qv::rt::instanceName();
    auto lock = qv::rt::Semaphore::create("LOCK", 1, 1);
    ASSERT_TRUE(lock);
    struct Case {
        std::string instance, name;
    } cases[] = {
        {instance + ".x", "SMAP"}, {instance + ":x", "SMAP"}, {instance, "sem:LOCK"}, {instance, "a:b"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance + " / " + c.name);
        setenv("QV_INSTANCE", c.instance.c_str(), 1);
        EXPECT_FALSE(qv::rt::validObjectName(c.name));
        EXPECT_FALSE(SharedBlock::create(c.name, 64));
        EXPECT_FALSE(qv::rt::Semaphore::create(c.name, 0, 1));
    }
    setenv("QV_INSTANCE", instance.c_str(), 1);
    EXPECT_EQ(lock->maximum(), 1) << "the semaphore's object is untouched";
    EXPECT_TRUE(lock->tryWait());
    qv::rt::Semaphore::remove("LOCK");
    for (const char* stray : {".x.SMAP", ":x.SMAP", ".sem:LOCK", ".a:b"})
        shm_unlink(("/" + instance + stray).c_str());
}

TEST_F(SharedBlockTest, RemoveUnlinksTheNameButKeepsMappings) {
    auto block = SharedBlock::create("gone", 32);
    ASSERT_TRUE(block);
    block->as<char>()[0] = 'k';
    EXPECT_TRUE(SharedBlock::exists("gone"));
    EXPECT_TRUE(SharedBlock::remove("gone"));
    EXPECT_FALSE(SharedBlock::exists("gone"));
    EXPECT_FALSE(SharedBlock::open("gone"));
    EXPECT_EQ(block->as<char>()[0], 'k');
}

TEST_F(SharedBlockTest, MoveHandsOverTheMappingAndUnmapEndsIt) {
    auto block = SharedBlock::create("share", 16);
    ASSERT_TRUE(block);
    void* p = block->data();
    SharedBlock moved = std::move(*block);
    EXPECT_EQ(block->data(), nullptr);
    EXPECT_EQ(moved.data(), p);
    moved.unmap();
    EXPECT_EQ(moved.data(), nullptr);
    EXPECT_EQ(moved.size(), 0u);
    moved.unmap(); // twice is harmless
}

TEST(InstanceName, ComesFromTheEnvironmentWithQvAsDefault) {
    const std::string saved = qv::rt::instanceName();
    unsetenv("QV_INSTANCE");
    EXPECT_EQ(qv::rt::instanceName(), "qv");
    setenv("QV_INSTANCE", "", 1);
    EXPECT_EQ(qv::rt::instanceName(), "qv");
    setenv("QV_INSTANCE", "mill2", 1);
    EXPECT_EQ(qv::rt::objectName("IPO_SHM"), "/mill2.IPO_SHM");
    setenv("QV_INSTANCE", saved.c_str(), 1);
}

TEST_F(SharedBlockTest, InstanceNameSeparatesMachines) {
    const std::string instance = qv::rt::instanceName();
    const std::string otherInstance = std::string("QV_INSTANCE=").append(instance).append("_other");
    EXPECT_EQ(qv::rt::objectName("IPO"), std::string("/").append(instance).append(".IPO"));
    auto block = SharedBlock::create("sep", 64);
    ASSERT_TRUE(block);
    std::strcpy(block->as<char>(), "mine");

    auto other = runChild({QVRT_HELPER, "read-block", "sep"}, {otherInstance});
    EXPECT_EQ(other.exitCode, 3) << "another instance must not see this block";
    auto same = runChild({QVRT_HELPER, "read-block", "sep"});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "mine\n");

    // The other instance's block of the same name is its own.
    auto made = runChild({QVRT_HELPER, "write-block", "sep", "theirs"}, {otherInstance});
    EXPECT_EQ(made.exitCode, 0);
    EXPECT_STREQ(block->as<char>(), "mine");
    auto theirs = runChild({QVRT_HELPER, "read-block", "sep"}, {otherInstance});
    EXPECT_EQ(theirs.out, "theirs\n");
    shm_unlink(std::string("/").append(instance).append("_other.sep").c_str());
}

// The watch finds a block another party creates, once it is as long as asked, and keeps handing out the
// same mapping; a watch that never finds its block ends at once when destroyed.
TEST_F(SharedBlockTest, AWatchTakesTheBlockOnceItIsThereWhole) {
    const auto waitFor = [](qv::rt::SharedBlockWatch& w) {
        for (int i = 0; i < 5000 && w.take() == nullptr; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return w.take();
    };
    {
        qv::rt::SharedBlockWatch watch("watched", 4096, std::chrono::milliseconds(1));
        EXPECT_EQ(watch.take(), nullptr);
        auto shortBlock = SharedBlock::create("watched", 100);
        ASSERT_TRUE(shortBlock);
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // several looks at the short block
        EXPECT_EQ(watch.take(), nullptr) << "a block shorter than asked is not taken";
        auto whole = SharedBlock::create("watched", 4096); // grows the block that is there
        ASSERT_TRUE(whole);
        std::strcpy(whole->as<char>(), "found");
        SharedBlock* taken = waitFor(watch);
        ASSERT_NE(taken, nullptr);
        EXPECT_GE(taken->size(), 4096u);
        EXPECT_STREQ(taken->as<char>(), "found");
        EXPECT_EQ(watch.take(), taken);
    }
    const auto t0 = std::chrono::steady_clock::now();
    { qv::rt::SharedBlockWatch never("never_there", 1, std::chrono::hours(1)); }
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::minutes(1))
        << "the watch waited out its look";
}

} // namespace
