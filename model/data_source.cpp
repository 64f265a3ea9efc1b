/*
 * Makes the values to be sorted and keeps track of where they came from, so that a command line
 * can make them again. DataSource returns values paired with their origin; ShownData holds the
 * origin of what is on show, copies it when a run starts and replaces it when a run is stopped.
 */
#include "data_source.h"

#include "random.h"
#include "splitmix64.h"
#include "values.h"

std::uint64_t NextSeed(std::uint64_t seed) {
    return SplitMix64(seed).Next() & 0xFFFFFFFFu;
}

DataSource::DataSource(Shape randomShape, std::optional<std::uint64_t> firstSeed, int size,
                       const ValueArray& own)
    : m_randomShape(randomShape), m_nextSeed(firstSeed),
      m_size(own.empty() ? size : static_cast<int>(own.size())), m_own(own) {}

DataSource::Data DataSource::Generate(Shape shape) {
    DataOrigin origin{shape, std::nullopt, {}, m_size};
    // Only shapes that draw move the seed sequence on, and the first of them uses the given seed
    // itself.
    if (ShapeTakesSeed(shape)) {
        if (m_nextSeed) {
            origin.seed = *m_nextSeed;
            m_nextSeed = NextSeed(*m_nextSeed);
        } else {
            origin.seed = Randomize();
        }
    }
    return {MakeValues(shape, origin.seed.value_or(0), m_size), origin};
}

DataSource::Data DataSource::Next() {
    if (!m_own.empty())
        return {m_own, DataOrigin::Own(m_own)};
    return Generate(m_randomShape);
}

void ShownData::RunStarts(std::span<const std::int32_t> values) {
    // Data that never came from anywhere, as a run of the seed's own array, is not kept.
    if (m_origin)
        m_lastRunStart = DataSource::Data{ValueArray(values.begin(), values.end()), *m_origin};
}

void ShownData::RunStopped(std::string algorithm) {
    m_origin = DataOrigin(Shape::Random, std::nullopt, std::move(algorithm));
}

ValueArray ShownData::OwnShown() const {
    return m_origin && m_origin->own ? *m_origin->own : ValueArray();
}

std::string ReproducingCommand(const DataOrigin& origin) {
    // Tested first: such an origin has the shape Random and no seed, and would otherwise read as a
    // plain "sortvis".
    if (!origin.stoppedBy.empty())
        return {};
    if (origin.own)
        return "sortvis --values " + ValueListText(*origin.own);
    std::string command = "sortvis";
    if (origin.size != ValueCount)
        command += " --size " + std::to_string(origin.size);
    if (origin.seed)
        command += " --seed " + std::to_string(*origin.seed);
    if (origin.shape != Shape::Random)
        command += std::string(" --data ") + ShapeName(origin.shape);
    return command;
}
