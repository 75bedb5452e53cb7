// The plan the shares of one batch agree on, as files on disk.

#include "cli/ShardPlan.h"

#include "platform/Error.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

using namespace pellucor;
using pellucor::test::TempDir;

namespace {

// The names hold a space, a tab, a line break and a percent sign, so a stored form that leaves its
// own separators or escape signs bare would not read back the same. Inputs and outputs are
// parallel lists: an output belongs to the input at the same place.
ShardPlan samplePlan() {
    ShardPlan plan;
    plan.shares = 3;
    plan.inputs = {"/srv/photos/a b.jpg", "/srv/photos/tab\there.png", "/srv/photos/line\nbreak.gif"};
    plan.outputs = {"Out1.jpg", "Out2.jpg", "Out 3%.jpg"};
    return plan;
}

} // namespace

TEST(ShardPlan, ReadsBackWhatItWroteAndEveryChangeChangesTheFingerprint) {
    const ShardPlan plan = samplePlan();
    const std::optional<ShardPlan> back = ShardPlan::read(plan.bytes());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->inputs, plan.inputs);
    EXPECT_EQ(back->outputs, plan.outputs);
    EXPECT_EQ(back->shares, 3);
    EXPECT_EQ(plan.fingerprint().size(), 64);

    const std::function<void(ShardPlan&)> changes[] = {
        [](ShardPlan& p) { p.inputs.swapItemsAt(0, 1); },
        [](ShardPlan& p) { p.inputs.removeLast(), p.outputs.removeLast(); },
        [](ShardPlan& p) { p.outputs[2] = "Out3.jpg"; },
        [](ShardPlan& p) { p.shares = 4; },
        // Moving a character from one name to the next is another list.
        [](ShardPlan& p) {
            // The first path gains the slash that the second loses, so the names strung together
            // stay the same. Only a fingerprint that takes in where each name ends tells the two
            // lists apart.
            p.inputs[0] += p.inputs[1].left(1);
            p.inputs[1].remove(0, 1);
        },
    };
    // Each change is made to a fresh copy, so one change can not hide or undo another.
    for (const auto& change : changes) {
        ShardPlan other = plan;
        change(other);
        EXPECT_NE(other.fingerprint(), plan.fingerprint());
    }

    // A plan cut short or edited by hand is none.
    const QByteArray bytes = plan.bytes();
    // The edit from Out1 to Out9 keeps the length, so the size alone can not give it away. replace
    // works on a copy and leaves bytes whole.
    for (const QByteArray& damaged : {bytes.left(bytes.size() - 1), bytes.left(bytes.size() / 2),
                                      QByteArray(bytes).replace("Out1", "Out9"), QByteArray("photos\n")})
        EXPECT_FALSE(ShardPlan::read(damaged).has_value()) << damaged.toStdString();
}

TEST(ShardPlan, TheFirstShareWritesAndTheOthersGetItsPlanNeverThroughALink) {
    TempDir dir;
    const QString path = defaultShardPlanPath(dir.path());
    EXPECT_EQ(QFileInfo(path).fileName(), ".pellucor.shard-plan");
    EXPECT_FALSE(readShardPlan(path).has_value());

    const ShardPlan first = samplePlan();
    EXPECT_FALSE(publishShardPlan(path, first).has_value()) << "nobody was first: written";
    ShardPlan second = first;
    second.inputs.removeLast();
    second.outputs.removeLast();
    // An empty result means the caller's plan was written; otherwise the result is the plan that
    // was already there, here the one with three photos instead of two.
    const std::optional<ShardPlan> taken = publishShardPlan(path, second);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->fingerprint(), first.fingerprint()) << "the first share's plan stands";
    EXPECT_EQ(readShardPlan(path)->fingerprint(), first.fingerprint());
    // The plan's name begins with a dot, so without QDir::Hidden the list would be empty.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{".pellucor.shard-plan"})
        << "no scratch file is left behind";

    // A link planted under the plan's name is neither written through nor read.
    const QString outside = dir.write("outside.txt", "keep me");
    const QString planted = dir.filePath("planted/.pellucor.shard-plan");
    QDir().mkpath(dir.filePath("planted"));
    ASSERT_EQ(::symlink(QFile::encodeName(outside).constData(), QFile::encodeName(planted).constData()), 0);
    EXPECT_THROW(publishShardPlan(planted, first), Error);
    EXPECT_EQ(pellucor::test::readAll(outside), "keep me");

    // A file that is there but holds no plan throws, while a missing one gives an empty result, so
    // the two cases stay apart.
    dir.write("junk/.pellucor.shard-plan", "not a plan");
    EXPECT_THROW(readShardPlan(dir.filePath("junk/.pellucor.shard-plan")), Error);
}

TEST(ShardPlan, OutputsOfTheBatchThatAreNoneOfItsInputsAreNoPhotos) {
    TempDir dir;
    const QString folder = dir.path();
    ShardPlan plan;
    plan.inputs = {folder + "/a.jpg", folder + "/b.png", folder + "/c.gif"};
    // a.jpg is written over itself; b.png and c.gif become b.jpg and c.jpg beside the photos.
    plan.outputs = {"a.jpg", "b.jpg", "c.jpg"};
    const QStringList listed = {folder + "/a.jpg", folder + "/b.jpg", folder + "/b.png",
                                folder + "/c.gif", folder + "/c.jpg", folder + "/new.jpg"};
    // b.jpg and c.jpg go because they are outputs and no inputs. a.jpg is both and stays; new.jpg
    // is neither and stays too. The plan's outputs are bare names, so the folder decides which
    // paths they stand for.
    EXPECT_EQ(withoutPlannedOutputs(listed, plan, folder),
              (QStringList{folder + "/a.jpg", folder + "/b.png", folder + "/c.gif", folder + "/new.jpg"}));
    // Another output folder: the photos folder holds no outputs of this batch.
    EXPECT_EQ(withoutPlannedOutputs(listed, plan, dir.filePath("out")), listed);
}
