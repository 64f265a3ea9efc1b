#pragma once

#include <string>
#include <vector>

// Every way data comes to the plot, from a fresh program: its command line, what the user does,
// and the line the plot's tooltip then ends with. "{seed}" stands for a seed from the clock,
// the same number wherever it stands in the line.
enum class DataAct {
    Random,     // the button
    MenuRandom, // New data in the plot's menu, then the shape
    MenuReversed,
    MenuNearlySorted,
    MenuSorted,
    MenuOrganPipe,
    LastRun,    // "The last run's start data"
    RunToEnd,   // "Start", and the run to its end
    RunAndStop, // "Start", and Esc after a few steps
};

struct DataWay {
    const char* name;
    std::vector<std::string> args;
    std::vector<DataAct> acts;
    std::string origin;
};

inline const std::vector<DataWay>& DataWays() {
    using enum DataAct;
    static const std::vector<DataWay> ways{
        {"Random, seed",
         {"--seed", "5"},
         {Random},
         "Seed 5; the same data again: sortvis --seed 5"},
        {"Random again, seed",
         {"--seed", "5"},
         {Random, Random},
         "Seed 2743714650; the same data again: sortvis --seed 2743714650"},
        {"Random, clock seed",
         {},
         {Random},
         "Seed {seed}; the same data again: sortvis --seed {seed}"},
        {"menu Random",
         {"--seed", "5"},
         {MenuRandom},
         "Seed 5; the same data again: sortvis --seed 5"},
        {"menu Reversed",
         {"--seed", "5"},
         {MenuReversed},
         "Reversed data; the same data again: sortvis --data reversed"},
        {"menu Nearly sorted",
         {"--seed", "5"},
         {MenuNearlySorted},
         "Seed 5; the same data again: sortvis --seed 5 --data nearly-sorted"},
        {"menu Nearly sorted, clock seed",
         {},
         {MenuNearlySorted},
         "Seed {seed}; the same data again: sortvis --seed {seed} --data nearly-sorted"},
        {"menu Sorted",
         {"--seed", "5"},
         {MenuSorted},
         "Sorted data; the same data again: sortvis --data sorted"},
        {"menu Organ pipe",
         {"--seed", "5"},
         {MenuOrganPipe},
         "Organ pipe data; the same data again: sortvis --data organ-pipe"},
        {"menu Random after --data",
         {"--seed", "5", "--data", "reversed"},
         {MenuRandom},
         "Seed 5; the same data again: sortvis --seed 5"},
        {"--data random",
         {"--seed", "5", "--data", "random"},
         {Random},
         "Seed 5; the same data again: sortvis --seed 5"},
        {"--data reversed",
         {"--data", "reversed"},
         {Random},
         "Reversed data; the same data again: sortvis --data reversed"},
        {"--data nearly-sorted",
         {"--seed", "5", "--data", "nearly-sorted"},
         {Random, Random},
         "Seed 2743714650; the same data again: sortvis --seed 2743714650 --data nearly-sorted"},
        {"--data nearly-sorted, clock seed",
         {"--data", "nearly-sorted"},
         {Random},
         "Seed {seed}; the same data again: sortvis --seed {seed} --data nearly-sorted"},
        {"--data sorted",
         {"--data", "sorted"},
         {Random},
         "Sorted data; the same data again: sortvis --data sorted"},
        {"--data organ-pipe",
         {"--data", "organ-pipe", "--seed", "5"},
         {Random},
         "Organ pipe data; the same data again: sortvis --data organ-pipe"},
        {"the last run's data",
         {"--seed", "5", "--algorithm", "quick", "--speed", "10"},
         {Random, RunToEnd, Random, LastRun},
         "Seed 5; the same data again: sortvis --seed 5"},
        {"a stop",
         {"--seed", "5", "--algorithm", "quick", "--speed", "10"},
         {Random, RunAndStop},
         "The data a stopped QuickSort left"},
        {"the last run's data, begun on a stop",
         {"--seed", "5", "--algorithm", "quick", "--speed", "10"},
         {Random, RunAndStop, RunToEnd, LastRun},
         "The data a stopped QuickSort left"},
    };
    return ways;
}

// The command the line offers, without the program's name; empty when it offers none.
inline std::vector<std::string> OfferedArguments(const std::string& origin) {
    const std::string lead = "the same data again: sortvis";
    const auto at = origin.find(lead);
    std::vector<std::string> args;
    if (at == std::string::npos)
        return args;
    std::string word;
    for (char c : origin.substr(at + lead.size()) + ' ') {
        if (c != ' ') {
            word += c;
        } else if (!word.empty()) {
            args.push_back(word);
            word.clear();
        }
    }
    return args;
}
