#pragma once

#include "shapes.h"
#include "values.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

// Where a set of values came from: its shape, its size and, for the shapes that draw, the seed;
// or a list of one's own; or the algorithm whose stopped run left them, which no seed makes
// again.
struct DataOrigin {
    DataOrigin(Shape shape = Shape::Random, std::optional<std::uint64_t> seed = std::nullopt,
               std::string stoppedBy = {}, int size = ValueCount)
        : shape(shape), seed(seed), stoppedBy(std::move(stoppedBy)), size(size) {}

    // Values of one's own, which the list itself makes again.
    static DataOrigin Own(ValueArray values) {
        DataOrigin origin(Shape::Random, std::nullopt, {}, static_cast<int>(values.size()));
        origin.own = std::move(values);
        return origin;
    }

    Shape shape;
    std::optional<std::uint64_t> seed;
    std::string stoppedBy;
    int size;
    std::optional<ValueArray> own;

    friend bool operator==(const DataOrigin&, const DataOrigin&) = default;
};

// The seed that follows `seed` in a fixed sequence: 32 bits, so that it stays short to type.
std::uint64_t NextSeed(std::uint64_t seed);

// Makes new values for the window. With a first seed, the shapes that draw take their seeds
// from a fixed sequence: the first seed, then each next one from NextSeed of the one before, so
// that a later press can be had again by starting from the seed it used. Without one, each
// takes a fresh seed from the clock. Every shape makes `size` values. With a list of one's own,
// "Random" makes that list, and the shapes as many values as it holds.
class DataSource {
public:
    // No list of one's own when `own` is empty.
    explicit DataSource(Shape randomShape = Shape::Random,
                        std::optional<std::uint64_t> firstSeed = std::nullopt,
                        int size = ValueCount, const ValueArray& own = {});

    // The shape that "Random" makes.
    Shape RandomShape() const { return m_randomShape; }
    // How many values each shape makes.
    int Size() const { return m_size; }
    // The list of one's own; empty when there is none.
    const ValueArray& Own() const { return m_own; }

    // New values of the shape, with where they came from.
    struct Data {
        ValueArray values;
        DataOrigin origin;
    };
    Data Generate(Shape shape);
    // What "Random" makes: the list of one's own, else new values of its shape.
    Data Next();

private:
    Shape m_randomShape;
    std::optional<std::uint64_t> m_nextSeed;
    int m_size;
    ValueArray m_own;
};

// Where the data on the window's plot came from, and the last run's start data with its
// origin, which the plot's menu shows again.
class ShownData {
public:
    // The origin of the data shown; none before the first data.
    const std::optional<DataOrigin>& Origin() const { return m_origin; }
    void Show(DataOrigin origin) { m_origin = std::move(origin); }
    // A run starts on `values`, the data shown, which become the last run's start data.
    void RunStarts(std::span<const std::int32_t> values);
    // A stopped run of `algorithm` left the data shown, which no seed makes again.
    void RunStopped(std::string algorithm);
    const std::optional<DataSource::Data>& LastRunStart() const { return m_lastRunStart; }
    // The list of one's own values shown; empty when the data shown is not one's own.
    ValueArray OwnShown() const;
    // The shape of the data shown; `otherwise` before the first data.
    Shape ShapeShown(Shape otherwise) const { return m_origin ? m_origin->shape : otherwise; }

private:
    std::optional<DataOrigin> m_origin;
    std::optional<DataSource::Data> m_lastRunStart;
};

// The command line whose first "Random" makes the same values: "sortvis --seed 7",
// "sortvis --size 8 --seed 7", "sortvis --values 38,27,43"; empty for the values a stopped run
// left.
std::string ReproducingCommand(const DataOrigin& origin);
