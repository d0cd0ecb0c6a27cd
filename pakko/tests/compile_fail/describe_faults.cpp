// Descriptions that must stop the build. The test that compiles this file
// defines one FAULT and expects the compiler's message for it.
#include <pakko/describe.hpp>

namespace describe_faults {

struct Pair {
    int first = 0;
    int second = 0;
};

class Constructed {
public:
    explicit Constructed(int value) : value(value) {}
    int value;
};

constexpr auto pakko_describe(pakko::Tag<Pair>) {
#if FAULT == 1  // one member named twice, the other left out
    return pakko::record<Pair>("Pair", pakko::no_doc(), pakko::field("first", &Pair::first),
                               pakko::field("second", &Pair::first));
#elif FAULT == 2  // a member both skipped and named
    return pakko::record<Pair>("Pair", pakko::no_doc(), pakko::skipping(&Pair::first),
                               pakko::field("second", &Pair::first));
#elif FAULT == 3  // a member left out
    return pakko::record<Pair>("Pair", pakko::no_doc(), pakko::field("first", &Pair::first));
#else
    return pakko::record<Pair>("Pair", pakko::no_doc(), pakko::field("first", &Pair::first),
                               pakko::field("second", &Pair::second));
#endif
}

#if FAULT == 4  // a record that is not an aggregate, described as if it were checked
constexpr auto pakko_describe(pakko::Tag<Constructed>) {
    return pakko::record<Constructed>("Constructed", pakko::no_doc(), pakko::field("value", &Constructed::value));
}
static_assert(pakko::describe<Constructed>().field_count == 1);
#endif

static_assert(pakko::describe<Pair>().field_count > 0);

}  // namespace describe_faults
