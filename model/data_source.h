#pragma once

#include "shapes.h"
#include "values.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// Where a set of values came from: its shape and, for the shapes that draw, the seed; or the
// algorithm whose stopped run left them, which no seed makes again.
struct DataOrigin {
    DataOrigin(Shape shape = Shape::Random, std::optional<std::uint64_t> seed = std::nullopt,
               std::string stoppedBy = {})
        : shape(shape), seed(seed), stoppedBy(std::move(stoppedBy)) {}

    Shape shape;
    std::optional<std::uint64_t> seed;
    std::string stoppedBy;

    friend bool operator==(const DataOrigin&, const DataOrigin&) = default;
};

// The seed that follows `seed` in a fixed sequence: 32 bits, so that it stays short to type.
std::uint64_t NextSeed(std::uint64_t seed);

// Makes new values for the window. With a first seed, the shapes that draw take their seeds
// from a fixed sequence: the first seed, then each next one from NextSeed of the one before, so
// that a later press can be had again by starting from the seed it used. Without one, each
// takes a fresh seed from the clock.
class DataSource {
public:
    explicit DataSource(Shape randomShape = Shape::Random,
                        std::optional<std::uint64_t> firstSeed = std::nullopt)
        : m_randomShape(randomShape), m_nextSeed(firstSeed) {}

    // The shape that "Random" makes.
    Shape RandomShape() const { return m_randomShape; }

    // New values of the shape, with where they came from.
    struct Data {
        ValueArray values;
        DataOrigin origin;
    };
    Data Generate(Shape shape);

private:
    Shape m_randomShape;
    std::optional<std::uint64_t> m_nextSeed;
};

// The command line whose first "Random" makes the same values: "sortvis --seed 7"; empty for
// the values a stopped run left.
std::string ReproducingCommand(const DataOrigin& origin);
