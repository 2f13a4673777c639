#include "answer_bench.h"

#include "core/base/json_utils.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// libFuzzer's own byte mutation.
extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t *data, std::size_t size, std::size_t maxSize);

namespace {

// What servers send where a reader expects something else: the edges of the number types, texts
// that look like numbers or dates, and every other kind.
json::value oddValue(std::mt19937 &random)
{
    static const auto values = [] {
        std::vector<json::value> v{
            json::value(0),
            json::value(-1),
            json::value(1),
            json::value(std::numeric_limits<std::int64_t>::max()),
            json::value(std::numeric_limits<std::int64_t>::min()),
            json::value(std::numeric_limits<std::uint64_t>::max()),
            json::value(std::int64_t(1) << 31),
            json::value(-(std::int64_t(1) << 31) - 1),
            json::value(std::int64_t(1) << 53),
            json::value(1e308),
            json::value(-1e308),
            json::value(4.9e-324),
            json::value(0.5),
            json::value(-0.0),
            json::value(99.999),
            json::value(""),
            json::value("x"),
            json::value("9223372036854775808"),
            json::value("-9223372036854775809"),
            json::value("1e400"),
            json::value("-1e400"),
            json::value("NaN"),
            json::value("inf"),
            json::value(" 12 "),
            json::value("12,5"),
            json::value("1.500.000"),
            json::value("2026-02-30"),
            json::value("9999-12-31 23:59:59"),
            json::value("0000-00-00"),
            json::value("#zzz"),
            json::value("\xE1\xBA\xB6\xF0\x9F\x99\x82"),
            json::value(std::string(300, 'W')),
            json::value(nullptr),
            json::value(true),
            json::value(false),
            json::array{},
            json::object{},
            json::array{1, "a", nullptr},
            json::object{{"id", 1}, {"name", "x"}},
        };
        return v;
    }();
    return values[random() % values.size()];
}

void collect(json::value &v, std::vector<json::value *> &nodes)
{
    nodes.push_back(&v);
    if (json::array *list = v.if_array()) {
        for (json::value &e : *list)
            collect(e, nodes);
    } else if (json::object *o = v.if_object()) {
        for (auto &entry : *o)
            collect(entry.value(), nodes);
    }
}

// The edges of the number types alone, for the arithmetic on server numbers.
json::value extremeNumber(std::mt19937 &random)
{
    static const json::value numbers[] = {
        json::value(std::numeric_limits<std::int64_t>::max()),
        json::value(std::numeric_limits<std::int64_t>::min()),
        json::value(std::numeric_limits<std::uint64_t>::max()),
        json::value(1e308),
        json::value(-1e308),
        json::value(std::int64_t(1) << 62),
        json::value(-1),
        json::value(0),
    };
    return numbers[random() % std::size(numbers)];
}

// One change to one node of the tree: replaced by an odd value, emptied, a member or element
// taken away or repeated, a number moved to an edge of its type, or every number of an object
// moved to the same edge (sums and products of them overflow at once).
void mutateTree(json::value &root, std::mt19937 &random)
{
    std::vector<json::value *> nodes;
    collect(root, nodes);
    json::value &node = *nodes[random() % nodes.size()];
    switch (random() % 7) {
    case 0:
        node = oddValue(random);
        break;
    case 1:
        if (json::array *list = node.if_array(); list && !list->empty()) {
            list->erase(list->begin() + std::ptrdiff_t(random() % list->size()));
        } else if (json::object *o = node.if_object(); o && !o->empty()) {
            o->erase(std::next(o->begin(), std::ptrdiff_t(random() % o->size())));
        } else {
            node = oddValue(random);
        }
        break;
    case 2:
        if (json::array *list = node.if_array(); list && !list->empty()) {
            const json::value copy = (*list)[random() % list->size()];
            const std::size_t times = 1 + random() % 3;
            for (std::size_t i = 0; i < times; ++i)
                list->push_back(copy);
        } else if (json::object *o = node.if_object(); o && !o->empty()) {
            auto it = std::next(o->begin(), std::ptrdiff_t(random() % o->size()));
            it->value() = oddValue(random);
        } else {
            node = oddValue(random);
        }
        break;
    case 3:
    case 4: {
        // The numbers of the nearest object holding the node, or of the node itself.
        json::value *holder = &node;
        for (json::value *candidate : nodes) {
            const json::object *o = candidate->if_object();
            if (o && std::any_of(o->begin(), o->end(),
                                 [&node](const auto &e) { return &e.value() == &node; }))
                holder = candidate;
        }
        const json::value edge = extremeNumber(random);
        if (json::object *o = holder->if_object()) {
            for (auto &entry : *o) {
                if (entry.value().is_number() || asInt(entry.value()))
                    entry.value() = edge;
            }
        } else {
            node = edge;
        }
        break;
    }
    case 5:
        if (node.is_number())
            node = extremeNumber(random);
        else
            node = oddValue(random);
        break;
    default:
        // A number as text, or a text as a number, when it reads as one.
        if (node.is_number())
            node = json::string(asStr(node).toStdString());
        else if (const auto n = asInt(node))
            node = *n;
        else
            node = oddValue(random);
        break;
    }
}

} // namespace

std::size_t mutateAnswer(std::uint8_t *data, std::size_t size, std::size_t maxSize, unsigned seed)
{
    std::mt19937 random(seed);
    // Now and then libFuzzer's own changes, which also reach the route and texts.
    std::optional<FuzzAnswer> answer;
    if (random() % 4 != 0)
        answer = readFuzzAnswer(data, size);
    if (!answer)
        return LLVMFuzzerMutate(data, size, maxSize);
    const std::size_t changes = 1 + random() % 3;
    for (std::size_t i = 0; i < changes; ++i)
        mutateTree(answer->value, random);
    const QByteArray text = answer->route + '\n' + jsonText(answer->value);
    if (std::size_t(text.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.constData(), std::size_t(text.size()));
    return std::size_t(text.size());
}
