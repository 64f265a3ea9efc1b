// RunControl playing a small fake run, its keys pressed at live steps as the window's timer
// reaches them: each step writes its own number into the first value, so the state on screen
// names the step it is.

#include "qt_test_main.h"
#include "run_control.h"
#include "run_keys.h"
#include "sort_meter.h"

#include <QElapsedTimer>
#include <map>
#include <string>
#include <vector>

namespace {

// What the user does at a live step, one key at a time: P pause or resume, < back, > forward,
// S stop; and what each key leaves: the step shown, the live step, paused, and whether a step
// back is possible.
struct Key {
    char key;
    std::int64_t shown;
    std::int64_t live;
    bool paused;
    bool canStepBack;
};

struct Case {
    const char* name;
    int steps;
    std::map<int, std::vector<Key>> keys;
    bool stopped;
    // The first value after the run: the step whose state the run left.
    std::int32_t last;
};

const Case Cases[] = {
    {"left alone, the run takes every step", 5, {}, false, 5},
    {"pause, back twice, forward once, resume at the live step",
     5,
     {{3,
       {{'P', 3, 3, true, true},
        {'<', 2, 3, true, true},
        {'<', 1, 3, true, true},
        {'>', 2, 3, true, true},
        {'P', 3, 3, false, false}}}},
     false,
     5},
    {"back to the start and no further",
     4,
     {{2,
       {{'P', 2, 2, true, true},
        {'<', 1, 2, true, true},
        {'<', 0, 2, true, false},
        {'<', 0, 2, true, false},
        {'P', 2, 2, false, false}}}},
     false,
     4},
    {"a stop on an earlier step ends the run there",
     6,
     {{4,
       {{'P', 4, 4, true, true},
        {'<', 3, 4, true, true},
        {'<', 2, 4, true, true},
        {'S', 2, 2, false, false}}}},
     true,
     2},
    {"forward at the live step takes one new step, still paused",
     5,
     {{2, {{'P', 2, 2, true, true}, {'>', 2, 2, true, true}}},
      {3, {{'<', 2, 3, true, true}, {'P', 3, 3, false, false}}}},
     false,
     5},
    {"a stop while running ends at the live step", 5, {{3, {{'S', 3, 3, false, false}}}}, true, 3},
    {"forward while paused at the last step lets the run end",
     3,
     {{3, {{'P', 3, 3, true, true}, {'>', 3, 3, true, true}}}},
     false,
     3},
};

} // namespace

class RunControlTest : public QObject {
    Q_OBJECT

private slots:
    void states_data();
    void states();
    void pauseHoldsEachFrameFromWhenItWasReached();
};

void RunControlTest::states_data() {
    QTest::addColumn<int>("index");
    for (int i = 0; i < static_cast<int>(std::size(Cases)); ++i)
        QTest::newRow(Cases[i].name) << i;
}

void RunControlTest::states() {
    QFETCH(int, index);
    const Case& c = Cases[index];
    RunControl run;
    std::vector<std::int32_t> values(4, 0);
    RunLog log;
    log.Start(values);
    SortMeter meter;
    meter.Watch(values);
    meter.Observe(&log);
    for (int step = 1; step <= c.steps; ++step) {
        meter.Write(values[0], step);
        meter.Step();
    }
    const RunGuard guard(run);
    std::int64_t reachedBefore = 0;
    std::int32_t last = -1;
    int ended = 0;
    QObject::connect(&run, &RunControl::ending, [&] { last = run.EndState()[0]; });
    QObject::connect(&run, &RunControl::ended, [&] { ++ended; });
    QObject::connect(&run, &RunControl::frameReached, [&] {
        QVERIFY(run.Running());
        const RunPosition position = run.Position();
        // Every step in order, none skipped.
        QCOMPARE(position.live, reachedBefore + 1);
        reachedBefore = position.live;
        QCOMPARE(run.ShownCounts(), log.CountsAfter(log.StepEnd(position.shown)));
        QCOMPARE(run.LiveState()[0], position.live);
        const auto at = c.keys.find(static_cast<int>(position.shown));
        if (at == c.keys.end())
            return;
        for (const Key& key : at->second) {
            const std::string where =
                std::string("key ") + key.key + " at step " + std::to_string(at->first);
            PressRunKey(run, key.key);
            // A stop ends the run at once.
            if (key.key == 'S') {
                QVERIFY2(!run.Running(), where.c_str());
                continue;
            }
            QVERIFY2(run.Position().shown == key.shown, where.c_str());
            QVERIFY2(run.Position().live == key.live, where.c_str());
            QVERIFY2(run.Paused() == key.paused, where.c_str());
            QVERIFY2(run.CanStepBack() == key.canStepBack, where.c_str());
            QVERIFY2(run.ShownState()[0] == key.shown, where.c_str());
            QVERIFY2(run.ShownCounts().steps == key.shown, where.c_str());
            if (key.shown > 0)
                QVERIFY2(run.StateBefore()[0] == key.shown - 1, where.c_str());
            else
                QVERIFY2(run.StateBefore().empty(), where.c_str());
        }
    });
    run.SetPause([] { return 1; });
    run.Play("Fake", log);
    QTRY_VERIFY_WITH_TIMEOUT(!run.Running(), 30000);
    QVERIFY(!guard.WaitedTooLong());
    QCOMPARE(ended, 1);
    QCOMPARE(run.Paused(), false);
    QCOMPARE(run.Stopped(), c.stopped);
    QCOMPARE(last, c.last);
}

void RunControlTest::pauseHoldsEachFrameFromWhenItWasReached() {
    RunControl run;
    std::vector<std::int32_t> values(2, 0);
    RunLog log;
    log.Start(values);
    SortMeter meter;
    meter.Watch(values);
    meter.Observe(&log);
    for (int step = 1; step <= 6; ++step) {
        meter.Write(values[0], step);
        meter.Step();
    }
    int pause = 40;
    run.SetPause([&] { return pause; });
    QElapsedTimer clock;
    std::vector<qint64> reached;
    QObject::connect(&run, &RunControl::frameReached, [&] {
        reached.push_back(clock.elapsed());
        // A change while the frame is on screen holds it for the new pause, from its start.
        if (reached.size() == 3) {
            pause = 5;
            run.PauseChanged();
        }
        if (reached.size() == 4) {
            pause = 120;
            run.PauseChanged();
        }
    });
    clock.start();
    run.Play("Fake", log);
    QTRY_VERIFY_WITH_TIMEOUT(!run.Running(), 30000);
    QCOMPARE(reached.size(), std::size_t{6});
    // The first frame comes at once; a pause never ends early.
    const qint64 asked[] = {40, 40, 5, 120, 120};
    for (std::size_t k = 0; k + 1 < reached.size(); ++k)
        QVERIFY2(reached[k + 1] - reached[k] >= asked[k],
                 qPrintable(QString("frame %1: %2 ms").arg(k).arg(reached[k + 1] - reached[k])));
}

SORTVIS_QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
