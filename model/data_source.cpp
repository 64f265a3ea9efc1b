#include "data_source.h"

#include "random.h"
#include "splitmix64.h"
#include "values.h"

std::uint64_t NextSeed(std::uint64_t seed) {
    return SplitMix64(seed).Next() & 0xFFFFFFFFu;
}

DataSource::Data DataSource::Generate(Shape shape) {
    DataOrigin origin{shape, std::nullopt};
    if (ShapeTakesSeed(shape)) {
        if (m_nextSeed) {
            origin.seed = *m_nextSeed;
            m_nextSeed = NextSeed(*m_nextSeed);
        } else {
            origin.seed = Randomize();
        }
    }
    return {MakeValues(shape, origin.seed.value_or(0)), origin};
}

std::string ReproducingCommand(const DataOrigin& origin) {
    if (!origin.stoppedBy.empty())
        return {};
    std::string command = "sortvis";
    if (origin.seed)
        command += " --seed " + std::to_string(*origin.seed);
    if (origin.shape != Shape::Random)
        command += std::string(" --data ") + ShapeName(origin.shape);
    return command;
}
