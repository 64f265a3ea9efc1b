/*
 * Maps shapes to their names and back. ShapeNamed compares with what ShapeName returns, so each
 * spelling is kept in one place and a name in another letter case finds nothing.
 */
#include "shapes.h"

const char* ShapeName(Shape shape) {
    switch (shape) {
    case Shape::Random:
        return "random";
    case Shape::Reversed:
        return "reversed";
    case Shape::NearlySorted:
        return "nearly-sorted";
    case Shape::Sorted:
        return "sorted";
    case Shape::OrganPipe:
        return "organ-pipe";
    }
    // Reached only by a value that is none of the enumerators.
    return "random";
}

std::optional<Shape> ShapeNamed(std::string_view name) {
    for (Shape shape : Shapes)
        if (name == ShapeName(shape))
            return shape;
    return std::nullopt;
}

bool ShapeTakesSeed(Shape shape) {
    return shape == Shape::Random || shape == Shape::NearlySorted;
}
