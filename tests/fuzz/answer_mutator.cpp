#include "answer_bench.h"

#include "core/json_utils.h"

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

// One change to one node of the tree: replaced by an odd value, emptied, a member or element
// taken away or repeated, or a number moved far along.
void mutateTree(json::value &root, std::mt19937 &random)
{
    std::vector<json::value *> nodes;
    collect(root, nodes);
    json::value &node = *nodes[random() % nodes.size()];
    switch (random() % 6) {
    case 0:
    case 1:
        node = oddValue(random);
        break;
    case 2:
        if (json::array *list = node.if_array(); list && !list->empty()) {
            list->erase(list->begin() + std::ptrdiff_t(random() % list->size()));
        } else if (json::object *o = node.if_object(); o && !o->empty()) {
            o->erase(std::next(o->begin(), std::ptrdiff_t(random() % o->size())));
        } else {
            node = oddValue(random);
        }
        break;
    case 3:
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
    case 4:
        if (node.is_int64())
            node = node.get_int64() ^ (std::int64_t(1) << (random() % 63));
        else if (node.is_double())
            node = node.get_double() * 1e150;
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
