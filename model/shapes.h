#pragma once

#include <array>
#include <optional>
#include <string_view>

// What a new set of values looks like. Every shape is a permutation of 0 .. ValueCount - 1.
enum class Shape { Random, Reversed, NearlySorted, Sorted, OrganPipe };

inline constexpr std::array<Shape, 5> Shapes{Shape::Random, Shape::Reversed, Shape::NearlySorted,
                                             Shape::Sorted, Shape::OrganPipe};

// The name on the command line: "random", "reversed", "nearly-sorted", "sorted", "organ-pipe".
const char* ShapeName(Shape shape);
// The shape of that exact name.
std::optional<Shape> ShapeNamed(std::string_view name);
// The shapes that draw from the generator, and so depend on a seed.
bool ShapeTakesSeed(Shape shape);
