// RunControl's states, pinned down once over a small fake sort: each step writes its own number
// into the first value, so the state on screen names the step it is.

#include "qt_test_main.h"
#include "run_control.h"
#include "run_keys.h"
#include "sort_meter.h"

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
    const RunGuard guard(run);
    SortMeter meter([&](const SortCounts& counts) {
        run.Record(values, counts);
        QVERIFY(run.Running());
        QCOMPARE(run.Position().shown, counts.steps);
        QCOMPARE(run.ShownCounts(), counts);
        const auto at = c.keys.find(static_cast<int>(counts.steps));
        if (at != c.keys.end()) {
            for (const Key& key : at->second) {
                const std::string where =
                    std::string("key ") + key.key + " at step " + std::to_string(counts.steps);
                PressRunKey(run, key.key);
                QVERIFY2(run.Position().shown == key.shown, where.c_str());
                QVERIFY2(run.Position().live == key.live, where.c_str());
                QVERIFY2(run.Paused() == key.paused, where.c_str());
                QVERIFY2(run.CanStepBack() == key.canStepBack, where.c_str());
                // Only a stop leaves the run about to end.
                QVERIFY2(run.Stopping() == (key.key == 'S'), where.c_str());
                QVERIFY2(run.ShownState()[0] == key.shown, where.c_str());
                QVERIFY2(run.ShownCounts().steps == key.shown, where.c_str());
                if (key.shown > 0)
                    QVERIFY2(run.StateBefore()[0] == key.shown - 1, where.c_str());
                else
                    QVERIFY2(run.StateBefore().empty(), where.c_str());
            }
        }
        run.Hold();
    });
    meter.Watch(values);
    meter.Observe(run.Observer());
    run.Run("Fake", values, [&] {
        for (int step = 1; step <= c.steps; ++step) {
            meter.Write(values[0], step);
            meter.Step();
        }
    });
    QVERIFY(!guard.WaitedTooLong());
    QCOMPARE(run.Running(), false);
    QCOMPARE(run.Paused(), false);
    QCOMPARE(run.Stopped(), c.stopped);
    QCOMPARE(values[0], c.last);
}

SORTVIS_QTEST_MAIN(RunControlTest)
#include "run_control_test.moc"
